// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errorreport.h"

#include "platform/uihooks.h"
#include "util/strutils.h"

#include <cstdio>
#include <exception>

namespace {
const char* const kErrorHeading = "A Software Error has occured!";
const char* const kErrorText =
    "The following Software error has occured: - \r\n\r\n\"%s\"\r\n\r\n\r\n\r\nIf this problem persists, "
    "please report it.";
} // namespace

void ShowErrorReport(const std::string& errorMessage) {
    if (!UiHooks().ShowMessageDialog) {
        // No window layer (a tool or a test of the model): the report is not lost.
        std::fprintf(stderr, "%s %s\n", kErrorHeading, errorMessage.c_str());
        return;
    }
    ShowMessageDialog(mkError, 260, mbOKOnly, ReplaceAll(kErrorText, "%s", errorMessage), kErrorHeading,
                      true);
}

void ReportCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        ShowErrorReport(e.what());
    } catch (...) {
        ShowErrorReport("Unknown software error");
    }
}
