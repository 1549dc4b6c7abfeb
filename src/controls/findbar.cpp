// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/findbar.h"

#include "controls/look.h"
#include "controls/vrnbutton.h"
#include "controls/vrnhtml.h"
#include "desktop/qtstrings_ui.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

// The bar is a child of the view and starts hidden. Its actions belong to the window, and the
// application-wide event filter makes sure keys typed in this window reach them.
TFindBar::TFindBar(TVrnHTML* view, QWidget* window) : QWidget(view), FView(view) {
    setAccessibleName(QStringLiteral("Find in page"));
    // No automatic fill is needed: paintEvent paints every pixel of the bar itself.
    setAutoFillBackground(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 6, 4);
    row->setSpacing(4);
    row->addStretch();
    row->addWidget(HeadingLabel(this, QStringLiteral("Find:"), {8, true}));
    edtFind = new QLineEdit(this);
    edtFind->setAccessibleName(QStringLiteral("Find in page"));
    edtFind->setFont(ProgramFont(9));
    edtFind->setFixedWidth(170);
    row->addWidget(edtFind);
    lblCount = HeadingLabel(this, QString(), {8, false, kSilver});
    lblCount->setMinimumWidth(70);
    row->addWidget(lblCount);
    btnPrevious = new TVrnButton(QStringLiteral("<"), this);
    btnNext = new TVrnButton(QStringLiteral(">"), this);
    btnClose = new TVrnButton(QStringLiteral("x"), this);
    btnPrevious->setToolTip(QStringLiteral("Previous (Shift+F3)"));
    btnNext->setToolTip(QStringLiteral("Next (F3 or Enter)"));
    btnClose->setToolTip(QStringLiteral("Close (Escape)"));
    btnPrevious->setAccessibleName(QStringLiteral("Previous"));
    btnNext->setAccessibleName(QStringLiteral("Next"));
    btnClose->setAccessibleName(QStringLiteral("Close find"));
    // The buttons never take the focus and are never default buttons, so clicking one leaves the
    // caret in the find field and Enter there is not taken by a button.
    for (TVrnButton* b : {btnPrevious, btnNext, btnClose}) {
        b->setFixedSize(24, 22);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
    }
    // Sizing now gives sizeHint a settled height before the first Place.
    adjustSize();
    hide();

    // WindowShortcut context lets the keys work from any control of the window, not just the bar.
    actFind = new QAction(QStringLiteral("Find in Page..."), window);
    actFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    actNext = new QAction(QStringLiteral("Find Next"), window);
    actNext->setShortcut(QKeySequence(Qt::Key_F3));
    actPrevious = new QAction(QStringLiteral("Find Previous"), window);
    actPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    for (QAction* a : {actFind, actNext, actPrevious}) {
        a->setShortcutContext(Qt::WindowShortcut);
        window->addAction(a);
    }
    ConnectReported(actFind, &QAction::triggered, this, [this] { Open(); });
    ConnectReported(actNext, &QAction::triggered, this, [this] { Next(); });
    ConnectReported(actPrevious, &QAction::triggered, this, [this] { Previous(); });
    ConnectReported(btnNext, &QPushButton::clicked, this, [this] { Next(); });
    ConnectReported(btnPrevious, &QPushButton::clicked, this, [this] { Previous(); });
    ConnectReported(btnClose, &QPushButton::clicked, this, [this] { Close(); });
    // Every edit of the text re-marks the page, so the marks and count follow each keystroke.
    ConnectReported(edtFind, &QLineEdit::textChanged, this, [this] { FindText(); });
    // An open bar finds its text in the next page too.
    ConnectReported(view, &TVrnHTML::PageChanged, this, [this] {
        if (isVisible()) FindText();
    });
    edtFind->installEventFilter(this);
    // The view is watched for Resize so an open bar can be placed again; see eventFilter.
    view->installEventFilter(this);
    // A tool window's keys would otherwise go to its owner's same shortcut:
    // the keys are taken where they are typed, in this window.
    FWindow = window;
    qApp->installEventFilter(this);
}

void TFindBar::paintEvent(QPaintEvent*) {
    // The program's black strip, framed in the marks' colour.
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(FView->MarkColour());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFindBar::Place() {
    // A strip across the top of the view, the page below it: a word the bar
    // lay over would be found and not seen.
    const int height = sizeHint().height();
    // The strip must be reserved before the viewport's geometry is read, because the bar is put in
    // the band of its own height just above the viewport that results.
    FView->SetTopStrip(height);
    const QRect area = FView->viewport()->geometry();
    setGeometry(area.left(), area.top() - height, area.width(), height);
    // Raising keeps the bar above the view's other children.
    raise();
}

void TFindBar::Open() {
    Place();
    show();
    // Selecting all lets new typing replace the last search. An existing text is found again,
    // because Close cleared its marks.
    edtFind->setFocus();
    edtFind->selectAll();
    if (!edtFind->text().isEmpty()) FindText();
}

void TFindBar::Close() {
    hide();
    // A zero strip gives the space back to the page. The focus returns to the view so keys go to
    // the page again.
    FView->SetTopStrip(0);
    FView->ClearMarks();
    FView->setFocus();
}

void TFindBar::FindText() {
    const QString text = edtFind->text();
    if (text.isEmpty()) {
        FView->ClearMarks();
    } else {
        // The current mark starts at the one FirstMarkInView returns, and the count shows that
        // position.
        FView->MarkAll({text}, false);
        FView->SetCurrentMark(FView->FirstMarkInView());
    }
    ShowCount();
}

void TFindBar::Next() {
    Step(1);
}

void TFindBar::Previous() {
    Step(-1);
}

void TFindBar::Step(int step) {
    // n counts the view's marks, including marks a search result left, so F3 can step through
    // those even before anything is typed here.
    const int n = FView->MarkCount();
    if (n == 0) {
        // Nothing marked yet: F3 asks for the text first.
        if (!isVisible()) Open();
        return;
    }
    int current = FView->CurrentMark();
    // With no current mark, Next goes to the first and Previous to the last. Otherwise adding n
    // keeps the sum non-negative before the modulo. With n = 17, Next from 16 gives (16+1+17)%17 =
    // 0 and Previous from 0 gives (0-1+17)%17 = 16, so both ends wrap.
    current = current < 0 ? (step > 0 ? 0 : n - 1) : (current + step + n) % n;
    FView->SetCurrentMark(current);
    ShowCount();
}

QString TFindBar::CountText() const {
    if (FView->MarkCount() > 0)
        return QStringLiteral("%1 of %2").arg(FView->CurrentMark() + 1).arg(FView->MarkCount());
    // Empty text shows nothing, while text with no marks shows "Not found".
    return edtFind->text().isEmpty() ? QString() : QStringLiteral("Not found");
}

void TFindBar::ShowCount() {
    lblCount->setText(CountText());
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == FWindow) {
        auto* k = static_cast<QKeyEvent*>(event);
        const auto mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        QAction* action = nullptr;
        if (k->key() == Qt::Key_F && mods == Qt::ControlModifier)
            action = actFind;
        else if (k->key() == Qt::Key_F3 && mods == Qt::NoModifier)
            action = actNext;
        else if (k->key() == Qt::Key_F3 && mods == Qt::ShiftModifier)
            action = actPrevious;
        if (action) {
            // Accepting the ShortcutOverride makes the key arrive as a KeyPress instead of firing
            // some other shortcut. The action is triggered only on that KeyPress, so it runs once
            // per press.
            event->accept();
            if (event->type() == QEvent::KeyPress) action->trigger();
            return true;
        }
    }
    // A resized view moves its viewport, so an open bar is placed again to stay above it.
    if (watched == FView && event->type() == QEvent::Resize && isVisible()) Place();
    // Enter and Escape belong to the field, not to a window's default button
    // or its Escape key.
    if (watched == edtFind && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) event->accept();
    }
    if (watched == edtFind && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Called directly from the filter, the handler is wrapped in Reported, so a failure is
            // reported just as a failure from a connected signal is. Shift+Enter steps back and
            // Enter steps forward.
            Reported([this, k] { Step(k->modifiers() & Qt::ShiftModifier ? -1 : 1); })();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            Reported([this] { Close(); })();
            return true;
        }
    }
    // Every other event goes on to its target unchanged.
    return QWidget::eventFilter(watched, event);
}
