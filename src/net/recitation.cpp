// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/recitation.h"

#include "content/surahs.h"
#include "net/http.h"
#include "platform/uihooks.h"
#include "storage/cipher.h"
#include "storage/modules.h"
#include "storage/readahead.h"
#include "util/errors.h"
#include "util/fileutils.h"
#include "util/strutils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Follows symbolic links, so a link to a regular file counts as cached and is opened through the
// link.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Uses lstat so the link itself is seen: a dangling link or a folder under the name counts as
// taken, where IsRegularFile would say no.
bool PathTaken(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

const char* const kUnsafeNameMessage =
    "Ostravel cannot use the file name the recitation data gives for this verse, so nothing was "
    "downloaded or opened.\r\n\r\nUse \"Verify Software\" from the \"Options\" Menu to check the "
    "program's data files.";

// Does nothing for a blank name or an existing folder; a failure to create it goes no further than
// here.
void MakeFolder(const std::string& folder) {
    if (Trim(folder).empty() || FolderExists(folder)) return;
    try {
        CreateFolderPath(folder);
    } catch (const EHalvoraError&) {
        // Not reported: the next download reports a folder it cannot write.
    }
}

} // namespace

TQRemoteAudio::TQRemoteAudio(TfrmMainBase* mainForm, std::string expectedSignature)
    : MainForm(mainForm), FExpectedSignature(std::move(expectedSignature)) {}

std::string TQRemoteAudio::DataFileName() {
    return ProgramFolder() + kRecitationFileName;
}

void TQRemoteAudio::Load() {
    // Every table is cleared first, so a missing or damaged file leaves Count at 0 rather than the
    // previous table.
    FStored.clear();
    FNames.clear();
    FDeciphered.clear();
    FDamaged = false;
    std::string bytes;
    if (!ReadFileBytes(DataFileName(), bytes)) return;
    TStringList lines;
    // A read-ahead copy of the lines is used when one was kept for this file; otherwise the bytes
    // are split here.
    if (!TakeReadAhead(kRecitationFileName, bytes, lines)) lines = ReadTextLines(bytes);
    // Every line must be a stored line before any entry is taken; checking
    // the text costs nothing beside a key set-up, which waits for first use.
    for (const std::string& line : lines) {
        try {
            Base64Decode(line);
        } catch (const EConvertError&) {
            FDamaged = true;
            return;
        }
    }
    // The first four lines are header, never entries: 6240 lines give 6236 entries, and four or
    // fewer give none.
    size_t entries = lines.size() > kRecitationHeaderLines ? lines.size() - kRecitationHeaderLines : 0;
    bool overLong = entries > static_cast<size_t>(kQuranVerseCount);
    // A longer file keeps only the first kQuranVerseCount entries, then returns before the cache
    // folder is made.
    if (overLong) entries = kQuranVerseCount;
    FStored.assign(lines.begin() + kRecitationHeaderLines,
                   lines.begin() + kRecitationHeaderLines + static_cast<std::ptrdiff_t>(entries));
    FNames.assign(entries, {});
    FDeciphered.assign(entries, false);
    if (overLong) return;
    EnsureCacheFolder();
}

std::string TQRemoteAudio::FileName(int32_t n) {
    // Numbers outside 1 to Count give an empty name, so an unloaded table answers empty.
    if (n < 1 || n > Count()) return {};
    size_t i = static_cast<size_t>(n - 1);
    if (!FDeciphered[i]) {
        FNames[i] = DecipherText(FStored[i], n + kRecitationHeaderLines - 1);
        FDeciphered[i] = true;
    }
    return FNames[i];
}

std::string TQRemoteAudio::GetFileName(int32_t surah, int32_t verse) {
    // AbsoluteVerse gives the verse's number across the whole text; that number and the surah and
    // verse themselves must all be in range before the table is read.
    int32_t n = AbsoluteVerse(surah, verse);
    if (n < 1 || n > kQuranVerseCount) throw ERangeError();
    // A verse number past its surah would name another surah's verse.
    if (surah < 1 || surah > kSurahCount || verse < 1 || verse > VerseCount(surah)) throw ERangeError();
    return FileName(n);
}

void TQRemoteAudio::PlayReference(const std::string& reference) {
    int32_t surah = 0, verse = 0;
    // Both numbers start at 0, which GetFileName rejects with ERangeError if the parse leaves them
    // unset.
    ParseVerseRef(reference, surah, verse);
    PlayVerse(surah, verse);
}

bool TQRemoteAudio::SafeCacheName(const std::string& name) {
    // A blank name, a dot name, or one holding a slash, a backslash, any "..", such as "a..b", or
    // a control character could point outside the cache folder or not be a plain name, so it is
    // refused.
    if (Trim(name).empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\") != std::string::npos || Contains("..", name)) return false;
    for (unsigned char c : name)
        if (c < 32) return false;
    return true;
}

std::string TQRemoteAudio::CachePath(const std::string& cacheFolder, const std::string& name) {
    // An empty folder gives the bare name; PlayVerse refuses a blank folder before calling this.
    std::string folder = cacheFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}

void TQRemoteAudio::PlayVerse(int32_t surah, int32_t verse) {
    if (FClosed) return;
    // Busy state 4 lasts the whole call; the TIdle guard puts back 0 on every return and on an
    // exception, such as the ERangeError of a verse that does not exist.
    if (MainForm) MainForm->SetBusyState(4);
    struct TIdle {
        TfrmMainBase* Form;
        ~TIdle() {
            if (Form) Form->SetBusyState(0);
        }
    } idle{MainForm};
    // GetFileName runs before the request number is taken, so a verse that raises leaves an
    // earlier download running and still the latest.
    std::string name = GetFileName(surah, verse);
    // This click supersedes a download still under way.
    const uint64_t request = ++FRequest;
    if (FCancel) *FCancel = true;
    // The folder and server as they are now: the settings may change while
    // the download runs, and the worker must not read them.
    const std::string folder = CacheFolder;
    const std::string server = Server;
    if (!SafeCacheName(name) || Trim(folder).empty()) {
        ShowMessageDialog(mkWarning, 240, mbOKOnly, kUnsafeNameMessage, kServerErrorHeading, true);
        return;
    }
    const std::string path = CachePath(folder, name);
    // An already cached file is opened without any download.
    if (IsRegularFile(path)) {
        OpenWithShell(path);
        return;
    }
    if (PathTaken(path)) { // a folder or a dangling link holds the name
        ShowMessageDialog(mkWarning, 240, mbOKOnly, kUnsafeNameMessage, kServerErrorHeading, true);
        return;
    }
    std::string body, header;
    THttpStatus code = hsConnectFailed;
    // The worker captures the cancel flag's shared pointer by value, so the flag outlives a later
    // click that replaces FCancel; the results it captures by reference are read only after
    // RunWhileResponsive returns.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    FCancel = cancel;
    const std::string remotePath = kRecitationServerFolder + name;
    RunWhileResponsive([&code, &body, &header, server, remotePath, cancel] {
        code = HttpDownload(server, remotePath, "", "", body, header, cancel.get());
    });
    // Another click, or the window closing, came meanwhile: that one decides.
    if (request != FRequest || FClosed) return;
    // Only the latest request clears FCancel; a superseded one returns above and leaves the newer
    // request's flag in place.
    FCancel.reset();
    if (code != hsOK) {
        ShowMessageDialog(mkWarning, 240, mbOKOnly, ServerErrorMessage(code), kServerErrorHeading, true);
        return;
    }
    // The folder is made again in case it is missing; the file is written whole, then handed to
    // the desktop.
    MakeFolder(folder);
    WriteFileAtomic(path, body, TLinkPolicy::Replace);
    OpenWithShell(path);
}

void TQRemoteAudio::Shutdown() {
    // Raising the counter makes a PlayVerse still waiting on its download see a mismatch and
    // return without opening or showing anything.
    FClosed = true;
    ++FRequest;
    if (FCancel) *FCancel = true;
}

std::string TQRemoteAudio::ServerErrorMessage(int code) {
    return std::string("Ostravel was unable to download the RealAudio MetaData from the Recitation "
                       "Server.\r\n\r\nReason: -\r\n") +
           QuoteText(HttpStatusText(code)) + "\r\n\r\n" +
           "Check the \"Remote Audio\" settings which can be accessed from " +
           "the \"Options\" Menu. Please also ensure that your internet " + "connection is active.";
}

void TQRemoteAudio::EnsureCacheFolder() {
    // A blank CacheFolder makes nothing.
    MakeFolder(CacheFolder);
}

int TQRemoteAudio::ClearCache() {
    int answer = ShowMessageDialog(mkConfirmation, 220, mbYesNo,
                                   "Would you like to delete the temporary files?\r\n\r\nEvery file in \"" +
                                       CacheFolder +
                                       "\" that bears the name of a verse in Ostravel's recitation table "
                                       "is deleted, whoever saved it there. Other files, and the folders, "
                                       "are kept.",
                                   "Delete Temporary files?", true);
    // Only Yes deletes: Escape, closing the question or no window at all keep the files.
    if (answer != mrYes || !FolderExists(CacheFolder)) return 0;
    int deleted = 0;
    // Every entry is deciphered for this pass; unsafe names are skipped, so each delete stays
    // inside the cache folder.
    for (int32_t n = 1; n <= Count(); ++n) {
        std::string name = FileName(n);
        if (!SafeCacheName(name)) continue;
        std::string path = CachePath(CacheFolder, name);
        struct stat st {};
        // lstat does not follow links, so only regular files are removed; a link or folder under a
        // verse's name is kept, and only successful unlinks are counted.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0) ++deleted;
    }
    // Each entry's key was derived once for this pass; keep none of them.
    ClearTextCipherCache();
    return deleted;
}

bool TQRemoteAudio::Verify() {
    // The cache folder is made first, whatever the verification's outcome.
    EnsureCacheFolder();
    std::string file = DataFileName();
    if (!IsRegularFile(file)) {
        FatalVerificationFailure();
        return false;
    }
    std::string signature = FileSignature(file);
    // The signature is shown before it is compared, so the reader sees it also when verification
    // fails.
    ShowVerifyItemText(signature);
    if (signature != FExpectedSignature) {
        FatalVerificationFailure();
        return false;
    }
    return true;
}
