// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/verification.h"

#include "util/elfimage.h"
#include "util/fileutils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

// Heading of the severe message that FatalVerificationFailure passes to the ShowSevere handler.
const char* const kVerificationFailedHeading = "Verification Failed!";
// Body of that message, with CR LF line breaks, passed as the second argument of ShowSevere.
const char* const kVerificationFailedText =
    "Severe Software Error:  Verification Failed\r\n\r\n"
    "One or more of the Program/Data Files have failed Validation.\r\n\r\n"
    "This problem could be caused by any of the following:-\r\n\r\n"
    "1) This Software may have been Tampered with.\r\n"
    "2) Faulty Installation or Files Deleted\r\n"
    "3) Your computer may be infected with a Virus\r\n\r\n"
    "Recommendation:-\r\n\r\n"
    "Re-install this Software again.";

namespace {

// Set by FatalVerificationFailure and cleared only by ResetFailureShown. It makes the report
// happen once per run, and LoadShippedFile reads it as its result.
bool gFailureShown = false;

// A function-local static, so the handlers exist on first use whatever the order of static
// initialisation. They stay empty until SetVerificationHandlers runs, and empty functions are
// skipped.
TVerificationHandlers& Handlers() {
    static TVerificationHandlers handlers;
    return handlers;
}

} // namespace

void TVerificationManager::Register(TVerifiableObject& module) {
    FModules.push_back(&module);
}

void TVerificationManager::Unregister(const TVerifiableObject& module) {
    // Erase-remove drops every pointer equal to the module, so a module registered twice is
    // removed completely.
    FModules.erase(std::remove(FModules.begin(), FModules.end(), &module), FModules.end());
}

void TVerificationManager::Clear() {
    FModules.clear();
}

// Clears the list first, so it ends with exactly one name per registration.
void TVerificationManager::FillList(TStringList& names) const {
    names.clear();
    for (TVerifiableObject* m : FModules)
        names.push_back(m->GetName());
}

TVerificationManager& VerificationManager() {
    static TVerificationManager manager;
    return manager;
}

TVerificationHandlers SetVerificationHandlers(TVerificationHandlers handlers) {
    // std::exchange hands back the old handlers, so a test can put them back afterwards.
    return std::exchange(Handlers(), std::move(handlers));
}

bool FailureShown() {
    return gFailureShown;
}

void ResetFailureShown() {
    gFailureShown = false;
}

void FatalVerificationFailure() {
    if (gFailureShown) return;
    // Set before showing: a check running while the message is up must not
    // open a second one.
    gFailureShown = true;
    const TVerificationHandlers& h = Handlers();
    if (h.ShowSevere) h.ShowSevere(kVerificationFailedHeading, kVerificationFailedText);
    if (h.RequestTerminate) h.RequestTerminate();
}

bool LoadShippedFile(const std::function<void()>& load) {
    try {
        // Only std::exception is caught; anything else thrown by the load passes through. The
        // result is false even when the failure was reported before this load ran, because it
        // reads the shared flag.
        load();
    } catch (const std::exception&) {
        // bad_alloc included: a hostile file may describe more than memory holds.
        FatalVerificationFailure();
    }
    return !gFailureShown;
}

TProgramSelfCheck::TProgramSelfCheck(std::string programFile, std::string signatureFile)
    : FProgramFile(std::move(programFile)), FSignatureFile(std::move(signatureFile)) {
    // With no signature name given, it is derived from the program path: "/opt/x/prog" gives
    // "/opt/x/prog.sig".
    if (FSignatureFile.empty()) FSignatureFile = FProgramFile + ".sig";
}

bool TProgramSelfCheck::Verify() {
    std::string stored;
    bool ok = ReadFileBytes(FSignatureFile, stored);
    if (ok) {
        // The stored signature is trimmed before comparing, so a trailing newline written with it
        // does not count. An empty result on either side fails even if both are empty.
        stored = Trim(stored);
        std::string actual = LoadedImageSignature(FProgramFile);
        ok = !stored.empty() && !actual.empty() && stored == actual;
    }
    if (!ok) FatalVerificationFailure();
    return ok;
}

std::string TProgramSelfCheck::GetName() {
    return "Program Integrity Self-Check";
}

std::string TProgramSelfCheck::RunningProgramFile() {
    return ProgramFilePath();
}
