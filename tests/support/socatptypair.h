#pragma once
// A socat pty pair of one test or benchmark: two linked device paths in a folder of its own, stopped by its
// own process handle.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SocatPtyPair {
public:
    // Starts socat and waits until both ends exist; Ready() tells whether they do.
    SocatPtyPair();
    ~SocatPtyPair();
    SocatPtyPair(const SocatPtyPair&) = delete;
    SocatPtyPair& operator=(const SocatPtyPair&) = delete;

    bool Ready() const { return m_ready; }
    QString First() const { return m_dir.filePath(QStringLiteral("a")); }
    QString Second() const { return m_dir.filePath(QStringLiteral("b")); }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    bool m_ready = false;
};
