// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/errors.h"
#include "util/fileutils.h"

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Tests the file helpers: CRC signatures, folder creation, folder listing, tree deletion with its
// guards around home and root, and atomic writes through a temporary file and Commit. It also
// covers removal of stale temporaries, reads that refuse anything but a regular file, and a lock
// file held by one holder at a time. TempDir makes a fresh folder under /tmp and removes its tree
// when it goes out of scope. Some tests fork children or change the file-size limit, a signal
// handler or HOME, and they put the limit, the handler and HOME back before they end.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/hvfileXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
};

void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

} // namespace

TEST(FileUtils, SignatureOfKnownFiles) {
    TempDir d;
    Write(d.path + "/abc", "abc");
    Write(d.path + "/empty", "");
    EXPECT_EQ(FileSignature(d.path + "/abc"), "QI8GE2-3=CF41F381-3");
    EXPECT_EQ(FileSignature(d.path + "/empty"), "-=-");
    // A missing file gives an empty signature, unlike the text that an empty file gets.
    EXPECT_EQ(FileSignature(d.path + "/missing"), "");
    // The second argument is a start offset. From 3 in a 3-byte file nothing is left, giving the
    // empty file's text, while 4 lies past the end and throws.
    EXPECT_EQ(FileSignature(d.path + "/abc", 3), "-=-");
    EXPECT_THROW(FileSignature(d.path + "/abc", 4), ERangeError);
    TCrcResult r = ReadCrc(d.path + "/abc", 0);
    EXPECT_EQ(r.Crc, 0x352441C2u);
    EXPECT_EQ(r.BytesRead, 3);
    // a file larger than one block
    std::string big(100000, 'x');
    Write(d.path + "/big", big);
    // Starting at offset 1 of 100000 bytes reads 99999 of them, across more than one block. The
    // signature must equal SignatureText of that CRC and count.
    TCrcResult rb = ReadCrc(d.path + "/big", 1);
    EXPECT_EQ(rb.BytesRead, 99999);
    EXPECT_EQ(FileSignature(d.path + "/big", 1), SignatureText(rb.Crc, 99999));
    // A failed open shows as a nonzero IoResult.
    EXPECT_NE(ReadCrc(d.path + "/missing", 0).IoResult, 0);
}

TEST(FileUtils, UnreadableFileHasNoSignature) {
    // A regular file whose first read fails for every user, root included:
    // the process's memory at address 0, which is never mapped.
    ASSERT_EQ(FileByteCount("/proc/self/mem"), 0);
    EXPECT_NE(ReadCrc("/proc/self/mem", 0).IoResult, 0);
    EXPECT_EQ(FileSignature("/proc/self/mem"), ""); // not "-=-", the empty file's
}

TEST(FileUtils, WindowsKindClasses) {
    EXPECT_EQ(ClassifyWindowsKind(PlatformWin32s, 3, 1), 0);
    EXPECT_EQ(ClassifyWindowsKind(PlatformWin9x, 4, 0), 1);
    EXPECT_EQ(ClassifyWindowsKind(PlatformWin9x, 4, 10), 2);
    EXPECT_EQ(ClassifyWindowsKind(PlatformWinNT, 3, 51), 3);
    EXPECT_EQ(ClassifyWindowsKind(PlatformWinNT, 4, 0), 4);
    EXPECT_EQ(ClassifyWindowsKind(PlatformWinNT, 5, 1), 5);
    EXPECT_EQ(ClassifyWindowsKind(PlatformWinNT, 6, 1), 6);
    // An unknown platform gets class 6, the same as NT 6.1, and WindowsKind on this machine is 6
    // as well.
    EXPECT_EQ(ClassifyWindowsKind(PlatformOther, 1, 0), 6);
    EXPECT_EQ(WindowsKind(), 6);
}

TEST(FileUtils, ProgramFolderEndsWithSeparator) {
    ASSERT_FALSE(ProgramFolder().empty());
    EXPECT_EQ(ProgramFolder().back(), '/');
    EXPECT_TRUE(FolderExists(ProgramFolder()));
}

TEST(FileUtils, CreateFolderPathFromOutermostMissing) {
    TempDir d;
    fs::create_directory(d.path + "/A");
    // Only A exists, so B and C are created below it. The trailing separator is accepted, and a
    // second call on folders that already exist still returns true.
    EXPECT_TRUE(CreateFolderPath(d.path + "/A/B/C/"));
    EXPECT_TRUE(FolderExists(d.path + "/A/B/C"));
    EXPECT_TRUE(CreateFolderPath(d.path + "/A/B/C"));
    // Empty and relative paths throw rather than return false.
    EXPECT_THROW(CreateFolderPath(""), EInOutError);
    EXPECT_THROW(CreateFolderPath("relative"), EInOutError);
    Write(d.path + "/file", "x");
    // A regular file in the way gives false, not an exception.
    EXPECT_FALSE(CreateFolderPath(d.path + "/file/sub"));
    // A trailing separator is removed; a path without one is unchanged.
    EXPECT_EQ(DropTrailingBackslash("/a/b/"), "/a/b");
    EXPECT_EQ(DropTrailingBackslash("/a/b"), "/a/b");
}

TEST(FileUtils, ListAndDeleteTree) {
    TempDir d;
    fs::create_directories(d.path + "/sub/deeper");
    Write(d.path + "/ro.txt", "x");
    chmod((d.path + "/ro.txt").c_str(), 0444);
    Write(d.path + "/sub/a.dbi", "x");
    Write(d.path + "/sub/deeper/b.dbi", "x");
    TStringList names;
    // The pattern matches only within sub itself, so deeper/b.dbi is not listed.
    EXPECT_TRUE(ListFolder(d.path + "/sub/*.dbi", faAnyFile, names));
    EXPECT_EQ(names, TStringList{"a.dbi"});
    names.clear();
    // A pattern with no match returns false.
    EXPECT_FALSE(ListFolder(d.path + "/sub/*.none", faAnyFile, names));
    EXPECT_EQ(FileByteCount(d.path + "/ro.txt"), 1);
    // A missing file counts -1 bytes; the read-only 1-byte file counts 1.
    EXPECT_EQ(FileByteCount(d.path + "/nothing"), -1);

    // With the last argument false, files are deleted throughout the tree but the folders stay,
    // deeper included. The read-only file goes too.
    EXPECT_TRUE(DeleteFolderTree(d.path, false, false));
    EXPECT_TRUE(FolderExists(d.path + "/sub/deeper"));
    EXPECT_FALSE(fs::exists(d.path + "/ro.txt"));
    EXPECT_FALSE(fs::exists(d.path + "/sub/deeper/b.dbi"));
    // With the last argument true the folders go as well, sub itself included, despite its
    // trailing separator.
    EXPECT_TRUE(DeleteFolderTree(d.path + "/sub/", false, true));
    EXPECT_FALSE(fs::exists(d.path + "/sub"));
}

TEST(FileUtils, AtomicWriteAndSaveText) {
    TempDir d;
    std::string f = d.path + "/out.txt";
    // Each of \n, \r and \r\n becomes \r\n, so "a\nb\rc\r\n" turns into three lines that each end
    // in CRLF.
    SaveTextToFile("a\nb\rc\r\n", f);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(f, bytes));
    EXPECT_EQ(bytes, "a\r\nb\r\nc\r\n");
    EXPECT_THROW(WriteFileAtomic(d.path + "/no/such/dir/x", "y"), EInOutError);
    // A write that fails half-way through the temporary file (the file-size
    // limit here, a full disk in life): the temporary file must go.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4;
    // SIGXFSZ is ignored, so writing past the limit makes the write fail instead of ending the
    // test process.
    auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // With a 4-byte limit, 100 bytes cannot all be written, so the atomic write fails part way
    // through.
    EXPECT_THROW(WriteFileAtomic(d.path + "/big.txt", std::string(100, 'x')), EInOutError);
    // The old limit and handler are restored so that later tests in this process run without them.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(fs::exists(d.path + "/big.txt"));
    int files = 0;
    for (auto& e : fs::directory_iterator(d.path))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1); // no temporary file left behind
}

TEST(FileUtils, StaleTemporaryFilesOfDeadWritersGo) {
    TempDir d;
    const std::string f = d.path + "/HVBookmarks.dbx";
    // A child that exits at once and is then reaped leaves a pid whose process no longer exists.
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string live = f + ".tmp" + std::to_string(getpid());
    const std::string gone = f + ".tmp" + std::to_string(dead);
    // Besides the target, there are temporaries of this target for this live process, for the dead
    // child and with a non-numeric suffix, plus a dead writer's temporary of another file.
    for (const std::string& name :
         {f, live, gone, f + ".tmpx1", d.path + "/Other.tmp" + std::to_string(dead)})
        Write(name, "x");
    // Of these files, only the dead child's temporary of this target is expected to go.
    RemoveStaleTempFiles(f);
    EXPECT_FALSE(fs::exists(gone));
    for (const std::string& name : {f, live, f + ".tmpx1", d.path + "/Other.tmp" + std::to_string(dead)})
        EXPECT_TRUE(fs::exists(name)) << name;
}

TEST(FileUtils, PieceByPieceWriterReplacesOnlyOnCommit) {
    TempDir d;
    std::string f = d.path + "/out.txt";
    Write(f, "old");
    {
        TAtomicFileWriter w(f);
        w.Write("new ");
        // 200000 bytes exceed the writer's buffer, so the temporary file exists on disk before any
        // commit.
        w.Write(std::string(200000, 'x')); // past the writer's buffer
        EXPECT_TRUE(fs::exists(w.TempFileName()));
        // Abandoned: an error on the way leaves the old file and no temporary one.
    }
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(f, bytes));
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
    {
        TAtomicFileWriter w(f);
        w.Write("new ");
        w.Write("text");
        w.Commit();
        // A write after Commit throws, and the check below shows the late text never reached the
        // file.
        EXPECT_THROW(w.Write("late"), EInOutError);
    }
    ASSERT_TRUE(ReadFileBytes(f, bytes));
    EXPECT_EQ(bytes, "new text");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
}

TEST(FileUtils, CreateFolderPathWithDoubledSeparators) {
    TempDir d;
    // Doubled separators, inside the path or at its end, still create x and then y.
    EXPECT_TRUE(CreateFolderPath(d.path + "/x//y//"));
    EXPECT_TRUE(FolderExists(d.path + "/x/y"));
    EXPECT_TRUE(CreateFolderPath(d.path + "//z"));
    EXPECT_TRUE(FolderExists(d.path + "/z"));
}

TEST(FileUtils, ListFolderWithADanglingLink) {
    TempDir d;
    Write(d.path + "/a.txt", "x");
    // The link points at a name that does not exist.
    fs::create_symlink(d.path + "/gone", d.path + "/link.txt");
    Write(d.path + "/z.txt", "x");
    TStringList names;
    EXPECT_TRUE(ListFolder(d.path + "/*.txt", faAnyFile, names));
    std::sort(names.begin(), names.end());
    // The dangling link still matches the pattern and is listed with the regular files. Sorting
    // removes any dependence on listing order.
    EXPECT_EQ(names, (TStringList{"a.txt", "link.txt", "z.txt"}));
}

TEST(FileUtils, ProtectedFolders) {
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    // The empty path, the root written three ways, and the home folder taken from the password
    // entry and from HOME, with or without a trailing separator, must all count as protected.
    for (std::string f :
         {std::string(), std::string("/"), std::string("//"), std::string("/.."), std::string(pw->pw_dir),
          std::string(pw->pw_dir) + "/", std::string(getenv("HOME"))})
        EXPECT_TRUE(IsProtectedFolder(f)) << f;
    TempDir d;
    EXPECT_FALSE(IsProtectedFolder(d.path));
    // A path that does not exist is not protected.
    EXPECT_FALSE(IsProtectedFolder(d.path + "/missing"));
}

TEST(FileUtils, DeleteFolderTreeLeavesTheHomeFolderAlone) {
    // The test's own home: were the guard missing, only this would be emptied.
    TempDir home;
    Write(home.path + "/canary", "x");
    // Both a link to the fake home and a path through .. lead to the home folder, so the guard
    // must see through them.
    fs::create_symlink(home.path, home.path + "-link");
    std::string oldHome = getenv("HOME");
    setenv("HOME", home.path.c_str(), 1);
    for (std::string f : {home.path, home.path + "/", home.path + "-link",
                          home.path + "/../" + fs::path(home.path).filename().string()})
        EXPECT_FALSE(DeleteFolderTree(f, false, true)) << f;
    // HOME is restored before the final check, so later tests see the real one.
    setenv("HOME", oldHome.c_str(), 1);
    fs::remove(home.path + "-link");
    EXPECT_TRUE(fs::exists(home.path + "/canary"));
}

// Runs the deletion as an ordinary user, for whom permissions count (root
// may empty any folder whatever its mode).
bool DeleteAsUser(const std::string& tree, const std::string& folder) {
    // When not running as root, the caller's own permissions already count, so no fork is needed.
    if (geteuid() != 0) return DeleteFolderTree(folder, false, true);
    // The tree is handed to uid and gid 65534, so the child still owns it after dropping root.
    const uid_t nobody = 65534;
    for (auto& e : fs::recursive_directory_iterator(tree))
        EXPECT_EQ(lchown(e.path().c_str(), nobody, nobody), 0);
    EXPECT_EQ(chown(tree.c_str(), nobody, nobody), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // Exit code 2 marks a failed drop of privileges, which the checks below tell apart from a
        // failed deletion (exit 1).
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
        _exit(DeleteFolderTree(folder, false, true) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileUtils, DeleteFolderTreeEmptiesAnUnwritableSubfolder) {
    TempDir d;
    std::string top = d.path + "/top";
    fs::create_directories(top + "/locked/inner");
    Write(top + "/locked/a.dbi", "x");
    Write(top + "/locked/inner/b.dbi", "x");
    // Write permission is removed from both folders. The test expects DeleteFolderTree, run as
    // their owner, to empty them anyway.
    chmod((top + "/locked/inner").c_str(), 0555);
    chmod((top + "/locked").c_str(), 0555);
    // Ownership is changed over the whole of d.path, while only top is deleted.
    EXPECT_TRUE(DeleteAsUser(d.path, top));
    EXPECT_FALSE(fs::exists(top));
}

// Only a regular file is read: a pipe (which would wait for a writer for
// ever), a device and a folder are refused at once.
TEST(FileUtils, ReadFileBytesRefusesWhatIsNotAFileAtOnce) {
    TempDir d;
    const std::string fifo = d.path + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The links to a device and to the pipe check that a name is judged by what it leads to, not
    // by the link itself.
    fs::create_symlink("/dev/zero", d.path + "/device");
    fs::create_symlink(fifo, d.path + "/link-to-pipe");
    for (const std::string& name :
         {fifo, d.path + "/device", d.path + "/link-to-pipe", d.path, std::string("/dev/null")}) {
        bool read = true;
        // Each read must return within 2000 ms, with its result stored in read. read starts true,
        // so a false proves the call returned false.
        ASSERT_TRUE(ReturnsWithin(
            2000,
            [&] {
                std::string bytes;
                return ReadFileBytes(name, bytes);
            },
            read))
            << name << " hangs";
        EXPECT_FALSE(read) << name;
    }
    Write(d.path + "/file", "text");
    std::string bytes;
    TFileStamp stamp;
    EXPECT_TRUE(ReadFileBytes(d.path + "/file", bytes, &stamp));
    EXPECT_EQ(bytes, "text");
    // The stamp filled in during the read matches a separate FileStamp of the same file.
    EXPECT_EQ(stamp, FileStamp(d.path + "/file"));
    WriteFileAtomic(d.path + "/file", "text");
    EXPECT_NE(stamp, FileStamp(d.path + "/file")); // the same bytes, another file
}

TEST(FileUtils, TheFileLockIsHeldByOneAtATime) {
    TempDir d;
    const std::string file = d.path + "/HVBookmarks.dbx";
    // The lock is held through a unique_ptr so it can be released at a chosen moment below.
    auto first = std::make_unique<TFileLock>(file);
    // The lock is a separate file next to the target, named with .lock appended.
    EXPECT_TRUE(fs::exists(file + ".lock"));
    int waits = 0;
    // A second lock in the same process gives up after its wait of 50 and throws. The callback
    // counts the waits.
    EXPECT_THROW(TFileLock(file, 50, [&] { ++waits; }), EInOutError);
    EXPECT_GT(waits, 0); // a window repaints while it waits
    // Another process waits until the holder lets go.
    pid_t child = fork();
    if (child == 0) {
        // The alarm ends the child if its wait never finishes.
        alarm(30);
        try {
            // The child waits up to 5000 for the lock; exit 0 means it got the lock, and exit 1
            // means it gave up.
            TFileLock second(file, 5000);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    // After 200 ms, a WNOHANG result of 0 shows the child is still waiting.
    usleep(200000);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the lock was taken while held";
    // Releasing the first lock must let the child take it and exit with 0.
    first.reset();
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Where no lock file can be made, nothing is written.
    EXPECT_THROW(TFileLock(d.path + "/no/such/folder/file"), EInOutError);
}

// Prepare puts the bytes on the disk under the temporary name; the target
// changes only with Commit, and a writer that never commits leaves nothing.
TEST(FileUtils, APreparedWriteChangesTheFileOnlyWhenCommitted) {
    TempDir d;
    const std::string file = d.path + "/Bookmarks.bak";
    Write(file, "old");
    {
        TAtomicFileWriter w(file);
        w.Write("new");
        // Prepare writes the temporary file, yet the target still reads "old" until Commit.
        w.Prepare();
        EXPECT_TRUE(fs::exists(w.TempFileName()));
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(file, bytes));
        EXPECT_EQ(bytes, "old");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
    TAtomicFileWriter w(file);
    w.Write("new");
    w.Prepare();
    w.Commit();
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(file, bytes));
    EXPECT_EQ(bytes, "new");
}
