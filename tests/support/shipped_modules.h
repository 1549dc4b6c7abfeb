// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modules this build ships, read straight from its program folder, with
// every verification failure counted instead of shown.
#include "app/appbase.h"
#include "storage/verification.h"
#include "support/edition_fixture.h"
#include "support/scoped.h"

#include <gtest/gtest.h>

#include <string>

class TShippedModulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFailureShown();
        oldHandlers_ =
            SetVerificationHandlers({[this](const std::string&, const std::string&) { ++reports_; }, [] {}});
        AppfrmInit = &init_;
    }
    void TearDown() override {
        AppfrmInit = nullptr;
        SetVerificationHandlers(oldHandlers_);
    }
    TScopedProgramFolder folder_{HALVORA_PROGRAM_DIR};
    TVerificationHandlers oldHandlers_;
    int reports_ = 0;
    TNoProgress init_;
};
