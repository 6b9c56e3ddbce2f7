// A Unix socket bound at a path: a file that exists but that nobody can open.
#pragma once

#include <QString>

#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Binds a socket at the path for the object's lifetime, then closes it and removes the file; bind
// fails if the path already exists.
class TSocketFile {
public:
    explicit TSocketFile(const QString& path) : FPath(path.toLocal8Bit())
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // An equal size is refused too, to keep a terminating zero from addr{}: with Linux's 108
        // bytes, 107 is the longest path.
        if (FPath.size() >= static_cast<qsizetype>(sizeof addr.sun_path))
            throw std::runtime_error("socket path too long");
        std::memcpy(addr.sun_path, FPath.constData(), static_cast<size_t>(FPath.size()));
        FHandle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (FHandle < 0 || ::bind(FHandle, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("cannot bind a socket at " + FPath.toStdString());
    }
    ~TSocketFile()
    {
        ::close(FHandle);
        ::unlink(FPath.constData());
    }
    // A copy would close the same handle and unlink the same path twice.
    TSocketFile(const TSocketFile&) = delete;
    TSocketFile& operator=(const TSocketFile&) = delete;

private:
    QByteArray FPath;
    int FHandle = -1;
};
