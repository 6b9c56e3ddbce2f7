// Saving and loading the settings where the file system works against us: the
// outcome of each fault, and the old settings left as they were.
#include "engine/Spiral.h"
#include "platform/Classes.h"
#include "platform/Seams.h"

#include "common/UnitSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/SocketFile.h"

#include <functional>
#include <optional>
#include <utility>

#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// Faults the system gives rarely, put in the way of the program's own calls:
// the next fsync calls are interrupted by a signal, the next fchmod fails.
namespace {
int g_fsyncInterruptions = 0;
int g_fchmodError = 0;
template <class TFunction>
TFunction Real(const char* Name)
{
    return reinterpret_cast<TFunction>(::dlsym(RTLD_NEXT, Name));
}
}   // namespace

extern "C" int fsync(int Fd)
{
    if (g_fsyncInterruptions > 0) {
        --g_fsyncInterruptions;
        errno = EINTR;
        return -1;
    }
    static const auto real = Real<int (*)(int)>("fsync");
    return real(Fd);
}

extern "C" int fchmod(int Fd, mode_t Mode) noexcept
{
    if (const int error = std::exchange(g_fchmodError, 0)) {
        errno = error;
        return -1;
    }
    static const auto real = Real<int (*)(int, mode_t)>("fchmod");
    return real(Fd, Mode);
}

namespace {

const QByteArray kOld("\x09\x09\x09\x00\x08\x08\x08\x00\x01\x00\x00\x01", 12);
const QByteArray kNew("\x03\x02\x01\x00\x08\x08\x08\x00\x01\x00\x00\x01", 12);

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray Local(const QString& path)
{
    return path.toLocal8Bit();
}

// What a save ends in, and what a child process tells through its exit code.
enum TOutcome : int {
    kSaved = 0,   // no report; or, in a child, everything as expected
    kExpectedReport = 1,
    kOtherMessage = 2,
    kOtherException = 3,
    // The settings' place, run as its user.
    kFirstReadWrong = 11,
    kSaveFailed = 12,
    kNextReadWrong = 13,
    // The full disk.
    kNoMountNamespace = 40,
    kOldFileNotWritten = 41,
    kFillerNotMade = 42,
    kOldFileChanged = 43,
    kFileLeftBeside = 44,
    kNotNobody = 50,
    kChildThrew = 98,
    kChildGaveNothing = 99,
};

// Runs Body in a child process and returns its exit code (or 100 + signal).
int InChild(const std::function<int()>& Body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int code = kChildGaveNothing;
        try {
            code = Body();
        } catch (...) {
            code = kChildThrew;
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

constexpr uid_t kNobody = 65534;

// What exists of the path becomes nobody's, for the checks run as nobody.
void GiveToNobody(const QString& path)
{
    if (QFileInfo::exists(path)) {
        EXPECT_EQ(::chown(Local(path).constData(), kNobody, kNobody), 0) << path.toStdString();
    }
}

// Permissions bind root only in name: the checks run as nobody when we are root.
bool BecomeNobodyIfRoot()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0
        && ::setresuid(kNobody, kNobody, kNobody) == 0;
}

// As the program at its start: the settings read (colour 1 as expected), a new
// colour 1 saved, and read again by the next start. kSaved, or what went wrong.
int ReadSaveAndReadAgain(TColor firstRead)
{
    TImage image(nullptr);
    image.SetBounds(0, 0, 4, 4);
    {
        TSpiral spiral(&image);
        if (spiral.GetColor1() != firstRead)
            return kFirstReadWrong;
        spiral.SetColor1(0x010203);
        try {
            spiral.SaveSettings();
        } catch (...) {
            return kSaveFailed;
        }
    }
    TSpiral next(&image);
    return next.GetColor1() == 0x010203 ? kSaved : kNextReadWrong;
}

// Saves with the settings changed to kNew: kSaved, kExpectedReport (the
// error named, with the file and the reason), kOtherMessage or kOtherException.
// Whatever is in the file's place is made by Obstacle, after the settings were loaded.
template <class Error>
int SaveExpecting(const QString& iniPath, const QString& reason, const std::function<void()>& Obstacle = {})
{
    TImage image(nullptr);
    image.SetBounds(0, 0, 4, 4);
    TSpiral spiral(&image);
    spiral.SetColor1(0x010203);
    if (Obstacle)
        Obstacle();
    try {
        spiral.SaveSettings();
        return kSaved;
    } catch (const Error& e) {
        return Q(e.Message()).startsWith(QStringLiteral("Cannot ")) && Q(e.Message()).contains(iniPath)
                && Q(e.Message()).endsWith(reason)
            ? kExpectedReport
            : kOtherMessage;
    } catch (...) {
        return kOtherException;
    }
}

struct TFaultsFixture : ::testing::Test {
    TScratchDir Dir;
    QString Ini() const { return Dir.IniPath(); }
    QStringList Entries() const
    {
        return QDir(Dir.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
};

}   // namespace

using SettingsFaults = TFaultsFixture;

// Things in the file's place that are not files: loading and saving each give
// their error, and each is left as it was.
TEST_F(SettingsFaults, WhatIsNotAFileIsNeitherReadNorReplaced)
{
    struct TCase {
        const char* name;
        std::function<void(const QString&)> make;
        std::function<bool(const QString&)> unchanged;
        QString loadError;   // empty: loads the defaults
        QString saveError;
    };
    const QTemporaryDir nodes;
    const TCase cases[] = {
        {"directory",
         [](const QString& p) { QDir().mkdir(p); },
         [](const QString& p) { return QFileInfo(p).isDir(); },
         {},
         QStringLiteral("Is a directory")},
        {"link to itself",
         [](const QString& p) { QFile::link(QFileInfo(p).fileName(), p); },
         [](const QString& p) { return QFileInfo(p).isSymLink() && QFile::symLinkTarget(p) == p; },
         {},
         QStringLiteral("Too many levels of symbolic links")},
        {"FIFO", [](const QString& p) { ::mkfifo(Local(p).constData(), 0600); },
         [](const QString& p) {
             struct stat st {};
             return ::lstat(Local(p).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
         },
         QStringLiteral("No such device or address"), QStringLiteral("No such device or address")},
        // A node of the null device of its own, reached through a link: the
        // machine's /dev/null is never where a broken save could land.
        {"character device",
         [&](const QString& p) {
             const QString node = nodes.filePath(QStringLiteral("null"));
             ::mknod(Local(node).constData(), S_IFCHR | 0666, makedev(1, 3));
             QFile::link(node, p);
         },
         [](const QString& p) {
             struct stat st {};
             return QFileInfo(p).isSymLink() && ::stat(Local(p).constData(), &st) == 0 && S_ISCHR(st.st_mode);
         },
         QStringLiteral("No such device or address"), QStringLiteral("No such device or address")},
    };
    // Only root makes device nodes.
    const bool devices = ::geteuid() == 0;
    for (const TCase& c : cases) {
        if (!devices && std::string_view(c.name) == "character device")
            continue;
        QDir(Ini()).removeRecursively();
        QFile::remove(Ini());
        c.make(Ini());
        TImage image(nullptr);
        image.SetBounds(0, 0, 4, 4);
        if (c.loadError.isEmpty()) {
            EXPECT_NO_THROW(TSpiral spiral(&image)) << c.name;
        } else {
            try {
                TSpiral spiral(&image);
                ADD_FAILURE() << c.name << ": no error on loading";
            } catch (const EFOpenError& e) {
                EXPECT_TRUE(Q(e.Message()).endsWith(c.loadError)) << c.name << ": " << e.Message().ToUtf8();
            }
        }
        QDir(Ini()).removeRecursively();
        QFile::remove(Ini());
        EXPECT_EQ(SaveExpecting<EFCreateError>(Ini(), c.saveError, [&] { c.make(Ini()); }), kExpectedReport) << c.name;
        EXPECT_TRUE(c.unchanged(Ini())) << c.name;
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("Kestrune.ini")}) << c.name << ": a file left beside it";
    }
}

TEST_F(SettingsFaults, ASocketIsNeitherReadNorReplaced)
{
    std::optional<TSocketFile> socket;
    EXPECT_EQ(SaveExpecting<EFCreateError>(Ini(), QStringLiteral("No such device or address"),
                                           [&] { socket.emplace(Ini()); }),
              kExpectedReport);
    struct stat st {};
    ASSERT_EQ(::lstat(Local(Ini()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

// A link to a file that does not exist yet: the defaults, and saving creates
// that file where the link points, keeping the link.
TEST_F(SettingsFaults, ADanglingLinkIsFollowedWhenSaving)
{
    const QString target = Dir.Path() + QStringLiteral("/kept/elsewhere.ini");
    ASSERT_TRUE(QDir().mkdir(Dir.Path() + QStringLiteral("/kept")));
    ASSERT_TRUE(QFile::link(target, Ini()));
    TImage image(nullptr);
    image.SetBounds(0, 0, 4, 4);
    TSpiral spiral(&image);
    EXPECT_EQ(spiral.GetColor1(), 0x800000);
    EXPECT_EQ(SaveExpecting<Exception>(Ini(), {}), kSaved);
    EXPECT_TRUE(QFileInfo(Ini()).isSymLink());
    EXPECT_EQ(ReadAll(target), QByteArray("\x03\x02\x01\x00\xC0\xC0\xC0\x00\x01\x00\x00\x01", 12));
}

TEST_F(SettingsFaults, ReplacingTheFileKeepsItsPermissionBits)
{
    ASSERT_TRUE(WriteAll(Ini(), kOld));
    ASSERT_EQ(::chmod(Local(Ini()).constData(), 0604), 0);
    EXPECT_EQ(SaveExpecting<Exception>(Ini(), {}), kSaved);
    EXPECT_EQ(ReadAll(Ini()), kNew);
    struct stat st {};
    ASSERT_EQ(::stat(Local(Ini()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// A signal that interrupts the flush to the disk does not fail the save.
TEST_F(SettingsFaults, AnInterruptedFlushIsTriedAgain)
{
    ASSERT_TRUE(WriteAll(Ini(), kOld));
    g_fsyncInterruptions = 2;
    EXPECT_EQ(SaveExpecting<Exception>(Ini(), {}), kSaved);
    EXPECT_EQ(std::exchange(g_fsyncInterruptions, 0), 0);
    EXPECT_EQ(ReadAll(Ini()), kNew);
}

// Where the new file cannot take the old one's permission bits, the old file
// is written in place (denied) or the save is reported (any other error): the
// settings never end up readable by fewer or more users than before.
TEST_F(SettingsFaults, PermissionBitsThatCannotBeSetAreKeptOrTheSaveReported)
{
    const struct {
        const char* name;
        bool exists;
        int error;
        bool saved;
    } cases[] = {
        {"denied, an old file", true, EPERM, true},
        {"an I/O error, an old file", true, EIO, false},
        {"an I/O error, a new file", false, EIO, false},
    };
    for (const auto& c : cases) {
        QFile::remove(Ini());
        if (c.exists) {
            ASSERT_TRUE(WriteAll(Ini(), kOld));
            ASSERT_EQ(::chmod(Local(Ini()).constData(), 0640), 0);
        }
        g_fchmodError = c.error;
        EXPECT_EQ(SaveExpecting<EFCreateError>(Ini(), QString::fromLocal8Bit(std::strerror(c.error))),
                  c.saved ? kSaved : kExpectedReport)
            << c.name;
        g_fchmodError = 0;
        EXPECT_EQ(Entries(), c.exists ? QStringList{QStringLiteral("Kestrune.ini")} : QStringList{}) << c.name;
        if (c.exists) {
            EXPECT_EQ(ReadAll(Ini()), c.saved ? kNew : kOld) << c.name;
            struct stat st {};
            ASSERT_EQ(::stat(Local(Ini()).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u) << c.name;
        }
    }
}

// Where the settings live. The program folder keeps them as long as it takes a
// new file or holds a writable one; otherwise (a system install) they are the
// user's own, and the folder's file is only read until the user's exists.
TEST_F(SettingsFaults, TheProgramFolderOrElseTheUsersOwnFile)
{
    enum TIni { None, Writable, ReadOnly };
    const QByteArray kUser("\x07\x07\x07\x00\x08\x08\x08\x00\x00\x00\x00\x00", 12);
    const struct {
        const char* name;
        bool dirWritable;
        TIni ini;
        bool userFile;
        TColor firstRead;   // colour 1 at the first start
        bool savedToUser;
        QByteArray iniBytes = kOld.left(9);   // shorter than a record
    } cases[] = {
        {"writable folder", true, None, true, 0x800000, false},
        {"read-only folder, writable short file", false, Writable, true, 0x090909, false},
        {"read-only folder, writable long file, cut to length", false, Writable, false, 0x090909, false,
         kOld + QByteArray(8, '\x55')},
        {"read-only folder and file (a system default)", false, ReadOnly, false, 0x090909, true},
        {"read-only folder, no file", false, None, false, 0x800000, true},
        {"read-only folder and file, the user's file first", false, ReadOnly, true, 0x070707, true},
    };
    int row = 0;
    for (const auto& c : cases) {
        const QString dir = Dir.Path() + QStringLiteral("/prog%1").arg(row);
        const QString config = Dir.Path() + QStringLiteral("/config%1").arg(row++);
        const QString ini = dir + QStringLiteral("/Kestrune.ini");
        const QString user = config + QStringLiteral("/kestrune/Kestrune.ini");
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(QDir().mkpath(config));
        if (c.ini != None) {
            ASSERT_TRUE(WriteAll(ini, c.iniBytes));
        }
        if (c.userFile) {
            ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/kestrune")));
            ASSERT_TRUE(WriteAll(user, kUser));
        }
        if (::geteuid() == 0)
            for (const QString& path : {dir, ini, config, config + QStringLiteral("/kestrune"), user})
                GiveToNobody(path);
        ::chmod(Local(Dir.Path()).constData(), 0755);
        ::chmod(Local(ini).constData(), c.ini == Writable ? 0644 : 0444);
        ASSERT_EQ(::chmod(Local(dir).constData(), c.dirWritable ? 0755 : 0555), 0);

        const int code = InChild([&]() -> int {
            if (!BecomeNobodyIfRoot())
                return kNotNobody;
            qputenv("XDG_CONFIG_HOME", Local(config));
            SetCommandLine({U(dir + QStringLiteral("/Kestrune.scr"))});
            return ReadSaveAndReadAgain(c.firstRead);
        });
        EXPECT_EQ(code, kSaved) << c.name;
        const QByteArray saved = ReadAll(c.savedToUser ? user : ini);
        EXPECT_EQ(saved.size(), 12) << c.name;
        EXPECT_EQ(saved.left(4), QByteArray("\x03\x02\x01\x00", 4)) << c.name;
        if (c.savedToUser) {
            EXPECT_EQ(ReadAll(ini), c.ini == None ? QByteArray() : c.iniBytes)
                << c.name << ": the folder's file changed";
        } else if (c.userFile) {
            EXPECT_EQ(ReadAll(user), kUser) << c.name << ": the user's file changed";
        }
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(),
                  c.ini == None && !c.savedToUser ? 1
                      : c.ini == None             ? 0
                                                  : 1)
            << c.name;
        ::chmod(Local(dir).constData(), 0755);
    }
}

// A program installed with the system never writes in the system's folders,
// for root neither: it saves the user's own file, and until there is one it
// reads the administrator's defaults (the first in $XDG_CONFIG_DIRS), then the
// file beside the program, then its own.
TEST_F(SettingsFaults, AProgramOfTheSystemSavesOnlyTheUsersOwnFile)
{
    const QByteArray kUser("\x07\x07\x07\x00\x08\x08\x08\x00\x00\x00\x00\x00", 12);
    const QByteArray kAdmin("\x0a\x0a\x0a\x00\x08\x08\x08\x00\x00\x00\x00\x00", 12);
    const struct {
        const char* name;
        bool asRoot;   // else as an ordinary user (nobody, when the tests run as root)
        bool besideFile, adminFile, userFile;
        TColor firstRead;
    } cases[] = {
        {"root, no file", true, false, false, false, 0x800000},
        {"root, a file beside the program", true, true, false, false, 0x090909},
        {"root, the administrator's file first", true, true, true, false, 0x0A0A0A},
        {"root, the user's own file first", true, true, true, true, 0x070707},
        {"user, no file", false, false, false, false, 0x800000},
        {"user, a file beside the program", false, true, false, false, 0x090909},
        {"user, the administrator's file first", false, true, true, false, 0x0A0A0A},
        {"user, the user's own file first", false, true, true, true, 0x070707},
    };
    int row = 0;
    for (const auto& c : cases) {
        const QString system = Dir.Path() + QStringLiteral("/usr%1").arg(row);
        const QString program = system + QStringLiteral("/libexec/xscreensaver");
        // Two folders of defaults: the first holds none, the second the administrator's.
        const QString xdg = system + QStringLiteral("/xdg-empty:") + system + QStringLiteral("/xdg");
        const QString config = Dir.Path() + QStringLiteral("/home%1").arg(row++);
        const QString user = config + QStringLiteral("/kestrune/Kestrune.ini");
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QDir().mkpath(system + QStringLiteral("/xdg-empty/kestrune")));
        ASSERT_TRUE(QDir().mkpath(system + QStringLiteral("/xdg/kestrune")));
        ASSERT_TRUE(QDir().mkpath(config));
        if (c.besideFile) {
            ASSERT_TRUE(WriteAll(program + QStringLiteral("/Kestrune.ini"), kOld));
        }
        if (c.adminFile) {
            ASSERT_TRUE(WriteAll(system + QStringLiteral("/xdg/kestrune/Kestrune.ini"), kAdmin));
        }
        if (c.userFile) {
            ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/kestrune")));
            ASSERT_TRUE(WriteAll(user, kUser));
        }
        if (::geteuid() == 0 && !c.asRoot)
            for (const QString& path : {config, config + QStringLiteral("/kestrune"), user})
                GiveToNobody(path);
        ::chmod(Local(Dir.Path()).constData(), 0755);
        const auto snapshot = [&] {
            QStringList files;
            QDirIterator it(system, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                files << path + QLatin1Char('=') + QString::fromLatin1(ReadAll(path).toHex());
            }
            files.sort();
            return files;
        };
        const QStringList before = snapshot();

        const int code = InChild([&]() -> int {
            if (!c.asRoot && !BecomeNobodyIfRoot())
                return kNotNobody;
            SetSystemFolders({U(system)});
            qputenv("XDG_CONFIG_HOME", Local(config));
            qputenv("XDG_CONFIG_DIRS", Local(xdg));
            SetCommandLine({U(program + QStringLiteral("/Kestrune.scr"))});
            return ReadSaveAndReadAgain(c.firstRead);
        });
        EXPECT_EQ(code, kSaved) << c.name;
        EXPECT_EQ(ReadAll(user).left(4), QByteArray("\x03\x02\x01\x00", 4)) << c.name;
        EXPECT_EQ(snapshot(), before) << c.name << ": a file under the system's folder changed";
    }
}

// A full file system: the save is reported and the old file is left whole.
// Runs in a private mount namespace on a tiny tmpfs.
TEST_F(SettingsFaults, AFullDiskIsReportedAndKeepsTheOldFile)
{
    const QString mountPoint = Dir.Path() + QStringLiteral("/full");
    ASSERT_TRUE(QDir().mkdir(mountPoint));
    const int code = InChild([&]() -> int {
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return kNoMountNamespace;
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (::mount("tmpfs", Local(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0)
            return kNoMountNamespace;
        const QString ini = mountPoint + QStringLiteral("/Kestrune.ini");
        if (!WriteAll(ini, kOld))
            return kOldFileNotWritten;
        // Fill every free block.
        {
            QFile filler(mountPoint + QStringLiteral("/filler"));
            if (!filler.open(QIODevice::WriteOnly))
                return kFillerNotMade;
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {}
        }
        SetCommandLine({U(mountPoint + QStringLiteral("/Kestrune.scr"))});
        const int saved = SaveExpecting<Exception>(ini, QStringLiteral("No space left on device"));
        if (ReadAll(ini) != kOld)
            return kOldFileChanged;
        if (QDir(mountPoint).entryList(QDir::Files | QDir::Hidden).size() != 2)
            return kFileLeftBeside;
        return saved;
    });
    if (code == kNoMountNamespace)
        GTEST_SKIP() << "no private mount namespace for a tmpfs here";
    EXPECT_EQ(code, kExpectedReport) << "see TOutcome";
}
