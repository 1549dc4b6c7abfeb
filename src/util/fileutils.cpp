// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/fileutils.h"

#include "util/errors.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// Reads the /proc/self/exe link; the result is empty when the link cannot be read.
std::string ProgramFilePath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

namespace {

std::string DetectProgramFolder() {
    const std::string path = ProgramFilePath();
    size_t slash = path.rfind('/');
    // Keeps the trailing slash: "/opt/app/bin/app" gives "/opt/app/bin/". A path with no slash,
    // the empty one included, gives "./".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string& ProgramFolderRef() {
    // Detected once, on first use; SetProgramFolder overwrites this same static.
    static std::string folder = DetectProgramFolder();
    return folder;
}

// Windows-style mask: '*' any run, '?' one character; "*.*" matches every name.
bool MatchMask(const char* mask, const char* name) {
    // The mask is matched case-insensitively, one character at a time, and "*.*" matches even
    // names without a dot. On a mismatch after a '*', the star swallows one more name character
    // and matching restarts after it. For example, "a*c" against "abxc" retries from 'b', then
    // 'x', then matches 'c'.
    if (std::string_view(mask) == "*.*") return true;
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*mask == '?' ||
            (*mask != '*' && UpperCase(std::string(1, *mask)) == UpperCase(std::string(1, *name)))) {
            ++mask;
            ++name;
        } else if (*mask == '*') {
            star = mask++;
            resume = name;
        } else if (star) {
            mask = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "ab*" matches "ab".
    while (*mask == '*')
        ++mask;
    return *mask == '\0';
}

bool MakeWritable(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    // A symlink is left as it is, because chmod would change its target instead.
    if (S_ISLNK(st.st_mode)) return true;
    return chmod(path.c_str(), st.st_mode | S_IWUSR) == 0;
}

void MakeFolderWritable(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // Adds the owner's read, write and search bits so that the folder can be listed and emptied;
    // chmod is skipped when they are already set.
    mode_t wanted = st.st_mode | S_IRUSR | S_IWUSR | S_IXUSR;
    if (wanted != st.st_mode) chmod(path.c_str(), wanted);
}

std::string CanonicalPath(const std::string& path) {
    // realpath with a null buffer allocates the result, which is freed here. The result is empty
    // when the path cannot be resolved.
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string r = real;
    free(real);
    return r;
}

} // namespace

bool IsProtectedFolder(const std::string& folder) {
    // An empty name counts as protected. The root and the home folder, taken from HOME and from
    // the password database, are compared after resolving, so "/home/u/." or a link to home is
    // caught too.
    if (folder.empty()) return true;
    std::string real = CanonicalPath(folder);
    if (real.empty()) return false; // nothing there to delete
    if (real == "/") return true;
    std::vector<std::string> homes;
    if (const char* h = getenv("HOME"); h && *h) homes.push_back(h);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homes.push_back(pw->pw_dir);
    for (const auto& h : homes)
        if (CanonicalPath(h) == real) return true;
    return false;
}

const std::string& ProgramFolder() {
    return ProgramFolderRef();
}

void SetProgramFolder(const std::string& folder) {
    std::string f = folder;
    // The stored folder always ends in '/'; an empty folder becomes "/".
    if (f.empty() || f.back() != '/') f += '/';
    ProgramFolderRef() = f;
}

uint8_t ClassifyWindowsKind(int platform, int major, int minor) {
    // Win9x gives 1 for minor 0 and 2 otherwise. NT majors 3, 4 and 5 give 3, 4 and 5, and later
    // NT majors give 6, as does any other platform.
    switch (platform) {
    case PlatformWin32s:
        return 0;
    case PlatformWin9x:
        return minor == 0 ? 1 : 2;
    case PlatformWinNT:
        if (major == 3) return 3;
        if (major == 4) return 4;
        if (major == 5) return 5;
        return 6;
    default:
        return 6;
    }
}

uint8_t WindowsKind() {
    // Computed once; PlatformOther falls to the default case, so the kind is 6.
    static const uint8_t kind = ClassifyWindowsKind(PlatformOther, 0, 0);
    return kind;
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolderPath(const std::string& path) {
    if (path.empty()) throw EInOutError("Unable to create directory");
    // "a//b" names "a/b": a doubled separator would otherwise be its own parent.
    std::string p;
    // Example: "/srv/x//y" collapses to "/srv/x/y". Its parent is "/srv/x/", which the recursive
    // call reduces to "/srv/x", and so on, so parents are made before children.
    for (char c : path)
        if (c != '/' || p.empty() || p.back() != '/') p += c;
    p = DropTrailingBackslash(p);
    // Paths shorter than three characters, such as "/a", are taken as present and end the
    // recursion.
    if (p.size() < 3 || FolderExists(p)) return true;
    size_t cut = p.find_last_of("/:");
    std::string parent = cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
    if (parent == p) return true;
    if (!CreateFolderPath(parent)) return false;
    // mkdir failing on a folder that meanwhile exists still counts as success.
    return mkdir(p.c_str(), 0777) == 0 || FolderExists(p);
}

std::string DropTrailingBackslash(const std::string& path) {
    // Only one trailing slash is dropped: "a//" gives "a/".
    if (!path.empty() && path.back() == '/') return path.substr(0, path.size() - 1);
    return path;
}

int64_t FileByteCount(const std::string& fileName) {
    struct stat st {};
    // Returns -1 for an empty name, a missing file or anything but a regular file, so a folder
    // never reports a size.
    if (fileName.empty() || stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool ListFolder(const std::string& mask, unsigned attributes, TStringList& names) {
    size_t slash = mask.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : mask.substr(0, slash);
    if (folder.empty()) folder = "/";
    std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool any = false;
    for (;;) {
        // Only readdir's own errno counts: the checks below may set it too.
        errno = 0;
        dirent* e = readdir(dir);
        if (!e) break;
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!MatchMask(pattern.c_str(), name.c_str())) continue;
        // stat follows links, so a link to a folder counts as a folder here.
        bool isDir = FolderExists(folder + "/" + name);
        if (isDir && !(attributes & faDirectory)) continue;
        // Folders need faDirectory, and dot-names that are not folders need faHidden.
        if (!isDir && name[0] == '.' && !(attributes & faHidden)) continue;
        names.push_back(name);
        any = true;
    }
    bool ok = errno == 0;
    closedir(dir);
    // The result is true only when readdir ended without error and at least one name was listed.
    return ok && any;
}

bool DeleteFolderTree(const std::string& folder, bool stopAtFirstFailure, bool removeFolder) {
    std::string f = DropTrailingBackslash(folder);
    if (IsProtectedFolder(f)) return false;
    // A folder's entries can only go while it is writable (and listable):
    // open it up before emptying it, not after.
    MakeFolderWritable(f);
    TStringList names;
    // Lists every entry, hidden ones and folders included.
    ListFolder(f + "/*.*", faAnyFile, names);
    bool ok = true;
    for (const auto& name : names) {
        std::string path = f + "/" + name;
        struct stat st {};
        // lstat is used so that a link to a folder is unlinked like a file, not followed into its
        // target.
        bool isDir = lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        bool done;
        if (isDir)
            done = DeleteFolderTree(path, stopAtFirstFailure, removeFolder);
        else
            done = MakeWritable(path) && unlink(path.c_str()) == 0;
        if (!done) {
            ok = false;
            if (stopAtFirstFailure) break;
        }
    }
    // On any failure the folder itself is kept, whatever removeFolder asks.
    if (!ok) return false;
    if (!MakeWritable(f)) return false;
    if (removeFolder) return rmdir(f.c_str()) == 0;
    return true;
}

// Computes a CRC-32 from offset to end of file in 32 KiB reads. IoResult holds the errno of the
// first failure, and BytesRead holds what was summed before it. A failed open reports the CRC of
// no bytes.
TCrcResult ReadCrc(const std::string& fileName, int64_t offset) {
    TCrcResult r;
    uLong crc = crc32(0L, Z_NULL, 0);
    int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.IoResult = errno ? errno : EIO;
        r.Crc = static_cast<uint32_t>(crc);
        return r;
    }
    // A failed seek skips the read loop and leaves BytesRead at 0.
    if (offset > 0 && lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) r.IoResult = errno;
    std::vector<unsigned char> buf(32768);
    while (r.IoResult == 0) {
        ssize_t n = read(fd, buf.data(), buf.size());
        if (n < 0) {
            r.IoResult = errno ? errno : EIO;
            break;
        }
        if (n == 0) break;
        crc = crc32(crc, buf.data(), static_cast<uInt>(n));
        r.BytesRead += n;
    }
    close(fd);
    r.Crc = static_cast<uint32_t>(crc);
    return r;
}

std::string SignatureText(uint32_t crc, uint64_t n) {
    // Only the low 32 bits of the byte count enter the text, so sizes from 4 GiB up wrap.
    uint32_t n32 = static_cast<uint32_t>(n);
    return ToBase(32, crc) + "-" + ReverseText(ToBase(22, n32)) + "=" + ReverseText(ToBase(18, crc)) + "-" +
           ReverseText(ToBase(14, n32));
}

std::string BytesSignature(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB a call.
    for (size_t at = 0; at < bytes.size();) {
        // Chunks are 1 GiB, well under the per-call limit.
        const auto chunk = static_cast<uInt>(std::min<size_t>(bytes.size() - at, size_t(1) << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), chunk);
        at += chunk;
    }
    return SignatureText(static_cast<uint32_t>(crc), bytes.size());
}

std::string FileSignature(const std::string& fileName, int64_t offset) {
    int64_t size = FileByteCount(fileName);
    if (size < 0) return {};
    // A missing or non-regular file gives an empty text, and an offset beyond the end raises
    // ERangeError. An offset equal to the size signs zero bytes.
    if (offset < 0 || offset > size) throw ERangeError();
    int64_t n = size - offset;
    TCrcResult r = ReadCrc(fileName, offset);
    // A file that changed size between the size check and the read gives an empty text, as does a
    // read error.
    if (r.IoResult != 0 || r.BytesRead != n) return {};
    return SignatureText(r.Crc, static_cast<uint64_t>(n));
}

namespace {

// The file a write must replace: a symlink (as dotfile managers set up) is
// followed to its target, so the link stays and the target gets the text.
std::string WriteTarget(const std::string& fileName) {
    std::string path = fileName;
    // Follows up to 40 links, resolving a relative target against the link's folder: "/home/u/.rc"
    // pointing to "dots/rc" becomes "/home/u/dots/rc". A link that cannot be read, or a chain
    // longer than 40, raises EInOutError; a name that does not exist is returned as it stands.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        // st_size is the length of the link text. The extra byte shows whether the link grew after
        // lstat, which ends the walk.
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<size_t>(n) >= buf.size()) break;
        std::string target(buf.data(), static_cast<size_t>(n));
        if (target[0] != '/') {
            size_t slash = path.rfind('/');
            target = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
        path = target;
    }
    throw EInOutError("Unable to write to " + fileName);
}

} // namespace

// The temporary file "<target>.tmp<pid>" sits in the target's folder, so the later rename stays
// inside one folder.
TAtomicFileWriter::TAtomicFileWriter(std::string fileName, TLinkPolicy links)
    : FFileName(std::move(fileName)),
      FTarget(links == TLinkPolicy::WriteThrough ? WriteTarget(FFileName) : FFileName),
      FTempName(FTarget + ".tmp" + std::to_string(getpid())) {
    // A file its owner made read-only is not replaced behind their back; the
    // mode bits count for root too, who may write anything.
    struct stat st {};
    bool exists = lstat(FTarget.c_str(), &st) == 0;
    // When links are not written through, FTarget may itself be a link; it is then replaced by the
    // new file rather than checked.
    if (exists && S_ISLNK(st.st_mode)) exists = false; // a link that is replaced
    // Refuses a folder or other non-regular file, a file with no write bit for anyone, and a file
    // this process cannot write.
    if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(FTarget.c_str(), W_OK) != 0))
        throw EInOutError("Unable to write to " + FFileName);
    // A link planted at the temporary name is not followed.
    unlink(FTempName.c_str());
    // O_EXCL with O_NOFOLLOW makes the open fail rather than reuse whatever reappears at the name.
    FFd = open(FTempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (FFd < 0) throw EInOutError("Unable to write to " + FFileName);
    // The replacement keeps the mode of the file it replaces (a private 0600 stays private).
    if (exists && fchmod(FFd, st.st_mode & 07777) != 0) Fail();
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (FFd >= 0) close(FFd);
    // Removes the temporary file when the writer is dropped before a successful Commit, whether or
    // not Prepare ran.
    if (FFd >= 0 || FPrepared) unlink(FTempName.c_str());
}

// Closes and deletes the temporary file before throwing, which leaves the destructor nothing to
// do.
void TAtomicFileWriter::Fail() {
    close(FFd);
    FFd = -1;
    unlink(FTempName.c_str());
    throw EInOutError("Unable to write to " + FFileName);
}

void TAtomicFileWriter::Flush() {
    size_t done = 0;
    while (done < FBuffer.size()) {
        ssize_t w = write(FFd, FBuffer.data() + done, FBuffer.size() - done);
        if (w <= 0) {
            // EINTR retries. A write of zero bytes counts as a failure so the loop cannot spin.
            if (w < 0 && errno == EINTR) continue;
            Fail();
        }
        done += static_cast<size_t>(w);
    }
    FBuffer.clear();
}

void TAtomicFileWriter::Write(std::string_view bytes) {
    if (FFd < 0 || FPrepared) throw EInOutError("Unable to write to " + FFileName);
    FBuffer.append(bytes);
    // Bytes are gathered until 64 KiB before each write call.
    if (FBuffer.size() >= 65536) Flush();
}

void TAtomicFileWriter::Prepare() {
    if (FPrepared) return;
    if (FFd < 0) throw EInOutError("Unable to write to " + FFileName);
    Flush();
    // Both fsync and close are attempted, and either failing discards the temporary file. A second
    // Prepare after success returns at once.
    bool ok = fsync(FFd) == 0;
    ok = close(FFd) == 0 && ok;
    FFd = -1;
    if (!ok) {
        unlink(FTempName.c_str());
        throw EInOutError("Unable to write to " + FFileName);
    }
    FPrepared = true;
}

void TAtomicFileWriter::Commit() {
    Prepare();
    FPrepared = false; // the temporary file is renamed or gone: nothing left to remove
    if (rename(FTempName.c_str(), FTarget.c_str()) != 0) {
        unlink(FTempName.c_str());
        throw EInOutError("Unable to write to " + FFileName);
    }
    // The rename itself reaches the disk with its folder.
    size_t slash = FTarget.rfind('/');
    std::string folder = slash == std::string::npos ? "." : FTarget.substr(0, slash + 1);
    // A folder that cannot be opened is not synced; the rename stands either way.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// Deletes "<name>.tmp<pid>" files whose process is gone. kill with signal 0 probes the pid, and
// only ESRCH deletes, so a running process, or one this user may not signal, keeps its file.
// Suffixes over nine digits or with other characters are skipped, so stol cannot overflow.
void RemoveStaleTempFiles(const std::string& fileName) {
    size_t slash = fileName.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, slash);
    const std::string prefix = (slash == std::string::npos ? fileName : fileName.substr(slash + 1)) + ".tmp";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        std::string_view name = e->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        std::string_view digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
        const pid_t pid = pid_t(std::stol(std::string(digits)));
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            unlink((folder + "/" + std::string(name)).c_str());
    }
    closedir(dir);
}

void WriteFileAtomic(const std::string& fileName, const std::string& bytes, TLinkPolicy links) {
    // If Write or Commit throws, the writer's destructor removes the temporary file.
    TAtomicFileWriter w(fileName, links);
    w.Write(bytes);
    w.Commit();
}

namespace {

TFileStamp StampOf(const struct stat& st) {
    TFileStamp s;
    s.Exists = true;
    s.Device = static_cast<uint64_t>(st.st_dev);
    s.Inode = static_cast<uint64_t>(st.st_ino);
    s.Size = static_cast<int64_t>(st.st_size);
    // The modification time in nanoseconds since the epoch.
    s.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

} // namespace

bool ReadFileBytes(const std::string& fileName, std::string& bytes, TFileStamp* stamp) {
    // Only a regular file: opening a pipe waits for a writer, a device may do anything.
    struct stat st {};
    if (stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Non-blocking, for what was swapped in after the check.
    int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    // The opened descriptor decides, and the stamp is taken from it, so it describes the file
    // actually read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    if (stamp) *stamp = StampOf(st);
    bytes.clear();
    // reserve is only a hint; the loop reads to end of file, so bytes appended meanwhile are read
    // too.
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

TFileStamp FileStamp(const std::string& fileName) {
    struct stat st {};
    // A file that cannot be stat-ed gives a default-constructed stamp.
    return stat(fileName.c_str(), &st) == 0 ? StampOf(st) : TFileStamp{};
}

TFileLock::TFileLock(const std::string& fileName, int waitMs, const std::function<void()>& waiting) {
    const std::string lockName = fileName + ".lock";
    // The lock is taken on a separate "<name>.lock" file, never on the file itself. When it cannot
    // be opened for writing, a read-only open is tried, since flock needs no write access.
    FFd = open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (FFd < 0) FFd = open(lockName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (FFd < 0) throw EInOutError("Unable to write to " + fileName);
    // Polled rather than blocking: a copy that hangs with the lock must not hang this one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int pause = 1;
    while (flock(FFd, LOCK_EX | LOCK_NB) != 0) {
        // With waitMs 0 one attempt is still made before EInOutError.
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            close(FFd);
            FFd = -1;
            throw EInOutError("Unable to write to " + fileName);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        // Pauses grow 1, 2, 4, 8, 16 ms and then stay at 20; the waiting callback runs after each
        // pause.
        pause = std::min(pause * 2, 20);
        if (waiting) waiting();
    }
}

TFileLock::~TFileLock() {
    if (FFd < 0) return;
    // Released outright: a child process started meanwhile shares the descriptor.
    flock(FFd, LOCK_UN);
    close(FFd);
}

void SaveTextToFile(std::string_view text, const std::string& fileName) {
    std::string bytes;
    // Each line gets CRLF, the last one included, and the whole file is replaced atomically.
    for (const auto& l : SplitLines(text)) {
        bytes += l;
        bytes += "\r\n";
    }
    WriteFileAtomic(fileName, bytes);
}
