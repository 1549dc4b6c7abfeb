// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desktop_ui.h"

#include "desktop/qtstrings_ui.h"
#include "platform/uihooks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QUrl>

#include <utility>

namespace {

// A function-local static, built on first use; empty until a test installs a handler.
TShellOpenHandler& ShellHandler() {
    static TShellOpenHandler handler;
    return handler;
}

} // namespace

QUrl ShellOpenUrl(const std::string& target) {
    QString t = FromAnsi(target);
    if (t.startsWith(QLatin1String("\\\\"))) {
        QString path = t.mid(2);
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return QUrl(QStringLiteral("smb://") + path);
    }
    static const char* const kSchemes[] = {"http://", "https://", "ftp://", "file://", "mailto:"};
    for (const char* s : kSchemes)
        if (t.startsWith(QLatin1String(s), Qt::CaseInsensitive)) return QUrl(t, QUrl::TolerantMode);
    // Anything else is a local path, decoded from the file system's byte encoding.
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(target)));
}

bool ShellOpen(const std::string& target) {
    QUrl url = ShellOpenUrl(target);
    if (ShellHandler()) return ShellHandler()(url);
    return QDesktopServices::openUrl(url);
}

TShellOpenHandler SetShellOpenHandler(TShellOpenHandler handler) {
    return std::exchange(ShellHandler(), std::move(handler));
}

void PumpMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SetBusyCursor(bool busy) {
    // Qt stacks override cursors, so nested busy calls each push one; an unmatched "false" with
    // nothing pushed is ignored.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
