// The settings file: where it lives, what it holds, and how reading and writing fail.
#include "engine/Spiral.h"
#include "engine/SpiralSeams.h"
#include "platform/Classes.h"

#include "common/UnitSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "common/SocketFile.h"

#include <functional>
#include <optional>
#include <sys/stat.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace {

// Runs Body in a process of its own (for limits and users that must not reach
// the test's own process); its answer as the exit code, -1 if it did not exit.
int ExitCodeInChild(const std::function<int()>& Body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(Body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

struct TSettingsFixture : ::testing::Test {
    TScratchDir Dir;
    TImage Image{nullptr};
    TSettingsFixture() { Image.SetBounds(0, 0, 20, 10); }
};

}   // namespace

using SettingsFile = TSettingsFixture;

TEST_F(SettingsFile, SavingThroughALinkReplacesTheFileItPointsTo)
{
    const QString target = Dir.Path() + QStringLiteral("/elsewhere.bin");
    WriteAll(target, QByteArray(12, '\0'));
    ASSERT_TRUE(QFile::link(target, Dir.IniPath()));
    TSpiral spiral(&Image);
    spiral.SetColor1(0x0000FF);
    spiral.SaveSettings();
    EXPECT_TRUE(QFileInfo(Dir.IniPath()).isSymLink());
    EXPECT_EQ(ReadAll(target).left(4), Bytes({0xFF, 0, 0, 0}));
}

TEST_F(SettingsFile, AFileThatCannotBeOpenedRaisesTheOpenError)
{
    // A socket, a FIFO and a link to a FIFO exist, and none is a file to read:
    // the FIFO must not wait for a writer.
    const QString fifo = Dir.IniPath() + QStringLiteral(".fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (int kind = 0; kind < 3; ++kind) {
        std::optional<TSocketFile> socket;
        QFile::remove(Dir.IniPath());
        if (kind == 0)
            socket.emplace(Dir.IniPath());
        else if (kind == 1)
            ASSERT_EQ(::mkfifo(Dir.IniPath().toLocal8Bit().constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(fifo, Dir.IniPath()));
        try {
            TSpiral spiral(&Image);
            ADD_FAILURE() << "no error raised for kind " << kind;
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Cannot open file \"%1\". No such device or address").arg(Dir.IniPath()))
                << kind;
        }
    }
}

TEST_F(SettingsFile, TheRootDirectoryGetsNoDoubledSeparator)
{
    SetCommandLine({u"/Kestrune.scr", u"/s"});
    TSpiral spiral(&Image);
    // The root folder's file, whether it holds the settings or only their defaults.
    const QString folderFile =
        Q(DefaultIniPaths(spiral).empty() ? spiral.GetIniPath() : DefaultIniPaths(spiral).back());
    EXPECT_EQ(folderFile, QStringLiteral("/Kestrune.ini"));
}

TEST_F(SettingsFile, AFolderThatCannotBeMadeIsNamedWithItsReason)
{
    // A program folder that takes no file sends the settings to the user's
    // folder, which here cannot be made: a file stands in its way.
    SetCommandLine({U(Dir.Path() + QStringLiteral("/missing/Kestrune.scr"))});
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (Dir.Path() + QStringLiteral("/blocked")).toLocal8Bit());
    QFile blocked(Dir.Path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocked.open(QIODevice::WriteOnly));
    blocked.close();
    TSpiral spiral(&Image);
    qputenv("XDG_CONFIG_HOME", saved);
    try {
        spiral.SaveSettings();
        ADD_FAILURE() << "no error raised";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Cannot create file \"%1/blocked/kestrune\". Not a directory").arg(Dir.Path()));
    }

    // A configuration folder that takes no new folder, for a user who may
    // not write it (root may write anywhere: the save runs as nobody then).
    const QString config = Dir.Path() + QStringLiteral("/config");
    ASSERT_TRUE(QDir().mkdir(config));
    ASSERT_EQ(::chmod(QFile::encodeName(config).constData(), 0555), 0);
    // The scratch folder open for the search only, as a home folder is.
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.Path()).constData(), 0711), 0);
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    TSpiral readOnly(&Image);
    qputenv("XDG_CONFIG_HOME", saved);
    const QString expected = QStringLiteral("Cannot create file \"%1/kestrune\". Permission denied").arg(config);
    const int code = ExitCodeInChild([&] {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 5;
        try {
            readOnly.SaveSettings();
            return 1;
        } catch (const EFCreateError& e) {
            return Q(e.Message()) == expected ? 0 : 2;
        } catch (...) {
            return 4;
        }
    });
    EXPECT_EQ(code, 0) << "1: saved, 2: not " << expected.toStdString() << ", 4: another error";
    ::chmod(QFile::encodeName(config).constData(), 0755);
}

TEST_F(SettingsFile, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    const QByteArray old = Bytes({9, 9, 9, 0, 8, 8, 8, 0, 1, 0, 0, 1});
    WriteAll(Dir.IniPath(), old);
    TSpiral spiral(&Image);
    spiral.SetColor1(0x010203);

    // A file-size limit of 6 bytes makes the second colour's write fail half way.
    const int code = ExitCodeInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{6, 6};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            spiral.SaveSettings();
            return 1;
        } catch (const EWriteError& e) {
            return Q(e.Message()).startsWith(QStringLiteral("Cannot write file \"%1\". ").arg(Dir.IniPath())) ? 0 : 2;
        } catch (...) {
            return 4;
        }
    });
    EXPECT_EQ(code, 0) << "1: reported success, 2: wrong message, 4: wrong error";
    EXPECT_EQ(ReadAll(Dir.IniPath()), old);
    EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}
