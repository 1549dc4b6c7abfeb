// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Find in the page: a strip across the top of a page view with the text to
// find, "3 of 17", and steps to the previous and next occurrence. Every
// occurrence is marked in the view; F3 and Shift+F3 step through the view's
// marks, also those a search result left, with the strip open or not.
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class TVrnButton;
class TVrnHTML;

class TFindBar : public QWidget {
    Q_OBJECT
public:
    // Takes a strip at the top of the view, the page below it; Ctrl+F, F3
    // and Shift+F3 become keys of the window.
    TFindBar(TVrnHTML* view, QWidget* window);

    void Open();
    void Close();
    void Next();
    void Previous();
    // "3 of 17", "Not found" or nothing.
    QString CountText() const;

    QLineEdit* edtFind;
    QLabel* lblCount;
    TVrnButton* btnPrevious;
    TVrnButton* btnNext;
    TVrnButton* btnClose;
    QAction* actFind;
    QAction* actNext;
    QAction* actPrevious;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void Place();
    void FindText();
    void Step(int step);
    void ShowCount();

    TVrnHTML* FView;
    QWidget* FWindow = nullptr;
};
