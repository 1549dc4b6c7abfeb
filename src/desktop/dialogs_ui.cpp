// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/dialogs_ui.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>

#include <utility>

namespace {

TDialogSeam& Seam() {
    static TDialogSeam seam;
    return seam;
}

bool RunFileDialog(TFileDialogKind kind, const TFileDialogRequest& r, std::string& path) {
    // With a seam's File answer installed no dialog is built; nullopt is reported as Cancel and
    // the path is left unchanged.
    if (Seam().File) {
        std::optional<std::string> answer = Seam().File(kind, r);
        if (!answer) return false;
        path = *answer;
        return true;
    }
    QFileDialog dlg(r.Parent, r.Caption, r.Folder, r.Filter);
    switch (kind) {
    case TFileDialogKind::Open:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        break;
    case TFileDialogKind::Save:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(r.DefaultSuffix);
        // Turned off only when the caller asks its own question before replacing a file.
        if (!r.ConfirmOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite);
        if (!r.FileName.isEmpty()) dlg.selectFile(r.FileName);
        break;
    case TFileDialogKind::Folder:
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // A rejected dialog, or one accepted with nothing selected, counts as Cancel and leaves path
    // unchanged.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    // The chosen name is converted back to the file system's bytes, matching how ShellOpen decodes
    // local paths.
    path = QFile::encodeName(dlg.selectedFiles().first()).toStdString();
    return true;
}

} // namespace

TDialogSeam SetDialogSeam(TDialogSeam seam) {
    // Returns the previous seam so TScopedDialogSeam can put it back on destruction.
    return std::exchange(Seam(), std::move(seam));
}

int ExecModal(QDialog& dialog) {
    if (Seam().Modal) {
        // The answer may replace the seam; keep it alive while it runs.
        auto answerer = Seam().Modal;
        // The result is reset before showing, so a result from an earlier run of the same dialog
        // does not carry into this one.
        dialog.setResult(mrNone);
        dialog.show();
        std::optional<int> answer = answerer(dialog);
        if (answer) {
            // If the answer has not already closed the dialog, done() closes it with the answer as
            // its result; the answer is returned either way.
            if (dialog.isVisible()) dialog.done(*answer);
            return *answer;
        }
        // nullopt: the non-modal window is hidden and the dialog then runs modally for real below.
        dialog.hide();
    }
    return dialog.exec();
}

bool ChooseOpenFile(const TFileDialogRequest& request, std::string& fileName) {
    return RunFileDialog(TFileDialogKind::Open, request, fileName);
}

bool ChooseSaveFile(const TFileDialogRequest& request, std::string& fileName) {
    return RunFileDialog(TFileDialogKind::Save, request, fileName);
}

bool ChooseFolder(const TFileDialogRequest& request, std::string& folder) {
    return RunFileDialog(TFileDialogKind::Folder, request, folder);
}
