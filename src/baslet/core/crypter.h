#pragma once
// The document cipher. A protected document file is the block-transform form (FF FE, then the transformed
// inner image); the inner image holds the plain header, 16 random bytes whose MD5 keys an RC4 stream, and
// under that stream the protection record and the body. The record is a u32 whose top bit is set followed
// by that many bytes of a salted slow verifier of the password; files written before hold the password
// itself there (u32 byte count, UTF-16LE), which is still read and verified and gives way to a verifier at
// the next save. A plain file is header and body as they are. In library mode the library head precedes
// the header. Protection locks a unit in this IDE: the body is enciphered with the random key, not with the
// password, so the compiler reads it without one.

#include "platform/crypto.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CMemFile;

// What protects a document: a salted slow verifier of its password, never the password. Empty: none.
class CProtection {
public:
    CProtection() = default;
    // A fresh verifier (new salt) of the password; an empty password gives no protection.
    static CProtection FromPassword(const QString& password);
    bool IsEmpty() const { return m_strVerifier.isEmpty(); }
    bool operator==(const CProtection&) const = default;

private:
    friend class CCrypter;
    QString m_strVerifier;
};

// One typed password checked against protected files, in both forms: 0 as typed, 1 as it reads after a trip
// through the legacy code page. Keys are derived once per distinct salt, so a batch checks cheaply.
class CPasswordCheck {
public:
    explicit CPasswordCheck(const QString& password);

private:
    friend class CCrypter;
    QString m_strTyped[2];
    platform::PasswordVerifierCheck m_Check[2];
};

class CCrypter {
public:
    static CCrypter* Instance();
    static void Destroy();

    // The token callers pass to prove they are the document layer: the setting "CipherCallToken" under
    // Settings, 34 characters by default.
    static QString CallToken();

    // Deciphers a document file into the memory file (header, library head in library mode, body), and,
    // when protection is given, the file's protection (left as it was for a file without one), so that a
    // save can write it back. 0 for a wrong token, an unreadable or too short file, or a damaged protected
    // form.
    static int DecryptProg(const QString& path, CMemFile& plain, int headerLength, int flagPos,
                           int libraryMode, CProtection* protection, const QString& token);
    // Writes the memory file's document to the path, protected with the record when the header's encrypted
    // flag is set (the byte before flagPos or at it), plain otherwise. The file is replaced in one step,
    // so a failure leaves the previous file. 0 when the memory file is shorter than its header or the file
    // cannot be written.
    static int EncryptProg(const CMemFile& plain, const QString& path, const CProtection& protection,
                           int headerLength, int flagPos, int libraryMode);
    // The protection mark of a document file: the byte headerLength - 3 of its header, or the header's last
    // byte (the crypt mode) when the mark is set and that byte is neither 0 nor 255. FALSE when unreadable
    // or when the file holds no document header.
    static bool IsCrypted(const QString& path, int headerLength, int& mark);
    // What a document file holds: Unreadable when it cannot be read, holds no document header of that
    // length, or its protected form does not decipher; Plain; Protected (the protected form, its password
    // readable).
    enum class DocumentForm { Unreadable, Plain, Protected };
    static DocumentForm FormOf(const QString& path, int headerLength);
    // The reversible block transform: direction 1 turns every 3 bytes into 4 and changes a trailing 1 or 2
    // bytes byte by byte; direction 0 the inverse. The output is emptied first; FALSE when direction 0 meets
    // data that the transform cannot have produced.
    static bool RSA_CryptData(const QByteArray& data, int direction, QByteArray& out);
    // 1 when the file could be read up to its protection record, with match = 1 when the password matches
    // it in the form (0 as typed, 1 through the legacy code page; CPasswordCheck); 0 when the file cannot
    // be read or is too short. A plain file matches the empty password.
    static int VerifyPSW(const QString& path, const QString& password, int headerLength, int& match,
                         int form);
    static int VerifyPSW(const QString& path, CPasswordCheck& check, int headerLength, int& match, int form);
    // Rewrites a document file in protected form (the two header bytes around flagPos set to 1) under a
    // fresh verifier of the password, or under the given protection. 0 when headerLength < flagPos, the
    // file is unreadable or shorter than its header, or the rewrite fails.
    static int EncryptFileW(const QString& path, const QString& password, int headerLength, int flagPos);
    static int EncryptFileW(const QString& path, const CProtection& protection, int headerLength,
                            int flagPos);
    // Rewrites a protected document file in plain form (the two bytes cleared) once the password matches
    // it in either form; 0 for a wrong password, an unreadable file or a failed rewrite, the file as it was.
    static int DecryptFileW(const QString& path, const QString& password, int headerLength, int flagPos);
    static int DecryptFileW(const QString& path, CPasswordCheck& check, int headerLength, int flagPos);

private:
    CCrypter();
    QString m_strToken;
};
