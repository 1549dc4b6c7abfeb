// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window over the shipped edition, as the program builds it, with a
// self-check that passes; shown at the given size, the start-up timer stopped
// unless asked to run. Use inside a TShippedEditionScope.
#include "shell/initform_ui.h"
#include "shell/mainform_ui.h"
#include "support/edition_fixture.h"

#include <QSize>

struct TShippedMainWindow {
    explicit TShippedMainWindow(QSize size = {1000, 720}, bool runStartUp = false)
        : Window(&Init, Options()) {
        if (!size.isEmpty()) Window.resize(size);
        Window.show();
        if (!runStartUp) Window.tmrStartUp.stop();
    }
    static TMainWindowOptions Options() {
        TMainWindowOptions o;
        o.SelfCheck = std::make_unique<TPassingCheck>();
        return o;
    }
    TfrmInit Init;
    TfrmMain Window;
};
