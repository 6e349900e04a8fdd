#pragma once
// The document cipher. A protected document file is the block-transform form (FF FE, then the transformed
// inner image); the inner image holds the plain header, 16 random bytes whose MD5 keys an RC4 stream, and
// under that stream the password (u32 byte count, UTF-16LE) and the body. A plain file is header and
// body as they are. In library mode the library head precedes the header.

#include <QByteArray>
#include <QString>

#include <memory>

class CMemFile;

class CCrypter {
public:
    static CCrypter* Instance();
    static void Destroy();

    // The token callers pass to prove they are the document layer: the setting "CipherCallToken" under
    // Settings, 34 characters by default.
    static QString CallToken();

    // Deciphers a document file into the memory file (header, library head in library mode, body), and the
    // password when the body was enciphered with one. 0 for a wrong token, an unreadable or too short file,
    // or a damaged protected form.
    static int DecryptProg(const QString& path, CMemFile& plain, int headerLength, int flagPos,
                           int libraryMode, QString& password, const QString& token);
    // Writes the memory file's document to the path, protected when the header's encrypted flag is set
    // (the byte before flagPos or at it), plain otherwise. The file is replaced in one step, so a failure
    // leaves the previous file. 0 when the memory file is shorter than its header or the file cannot be
    // written.
    static int EncryptProg(const CMemFile& plain, const QString& path, const QString& password,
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
    // 1 when the file could be read up to its stored password, with match = 1 when that password equals the
    // given one as UTF-16 bytes (form 0) or as legacy code page bytes (form 1); 0 when the file cannot be
    // read or is too short. A plain file matches the empty password.
    static int VerifyPSW(const QString& path, const QString& password, int headerLength, int& match,
                         int form);
    // Rewrites a document file in protected form with the password (the two header bytes around flagPos
    // set to 1). 0 when headerLength < flagPos, the file is unreadable or shorter than its header, or the
    // rewrite fails.
    static int EncryptFileW(const QString& path, const QString& password, int headerLength, int flagPos);
    // Rewrites a protected document file in plain form (the two bytes cleared); 0 at once for a wrong token.
    static int DecryptFileW(const QString& path, int headerLength, int flagPos, const QString& token);

private:
    CCrypter();
    QString m_strToken;
};
