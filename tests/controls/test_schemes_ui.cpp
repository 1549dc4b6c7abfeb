// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/schemes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <memory>

namespace {

// Each piece of the strip in its own colour, in strip order.
const QColor kPiece[8] = {
    QColor(10, 0, 0), QColor(20, 0, 0), QColor(30, 0, 0), QColor(40, 0, 0),
    QColor(50, 0, 0), QColor(60, 0, 0), QColor(70, 0, 0), QColor(80, 0, 0),
};
// Gives each strip piece its index in kPiece, so kPiece[L] (index 6) is the colour of the piece
// Strip paints at x 36 to 41.
enum { BL, B, BR, TL, T, TR, L, R };

// Lays the eight 6-by-5 pieces side by side, piece i over x 6i to 6i+5, so the exact colour of any
// border pixel in a rendered panel shows which piece drew it.
QImage Strip() {
    QImage img(48, 5, QImage::Format_RGB32);
    for (int i = 0; i < 8; ++i)
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 5; ++y)
                img.setPixelColor(i * 6 + x, y, kPiece[i]);
    return img;
}

// A tile whose every pixel tells where in the tile it is.
QImage Tile(int w, int h) {
    // Green is 100 + x and blue is 100 + y, so a face pixel gives its tile coordinate. For
    // example, panel pixel (20, 7) on an 8-wide tile should read (0, 104, 107) because 20 % 8 is
    // 4.
    QImage img(w, h, QImage::Format_RGB32);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            img.setPixelColor(x, y, QColor(0, 100 + x, 100 + y));
    return img;
}

// The store and the scheme are children of form, so they are destroyed with it. SetUp gives the
// store its border strip and links the scheme to the store before any panel is made.
class SchemePanelTest : public ::testing::Test {
protected:
    QWidget form;
    TepSchemeStore* store = new TepSchemeStore(&form);
    TepScheme* scheme = new TepScheme(&form);
    void SetUp() override {
        store->SetSmBorder(Strip());
        scheme->SetSchemeStore(store);
    }
    // No SetScheme call is made; the expectation checks that a new panel finds the scheme on its
    // parent form by itself. The panel is deleted right after the grab, so each call leaves the
    // form as it found it.
    QImage Render(int w, int h) {
        auto* panel = new TepSchemePanel(&form);
        EXPECT_EQ(panel->Scheme(), scheme); // found on the form
        panel->resize(w, h);
        QImage img = panel->grab().toImage();
        delete panel;
        return img;
    }
};

// Pieces are 6 wide and 5 high. In a 40-by-16 panel the right column starts at x 34 (40 - 6), the
// side edges run from y 5 to 10, and the bottom row starts at y 11.
TEST_F(SchemePanelTest, SixteenHighPanelEdgesAndCorners) {
    store->SetWallPaper(Tile(8, 8));
    QImage img = Render(40, 16);
    // Left and right edge rows start at y 5; the bottom corners (y 11-16)
    // cover the third row.
    EXPECT_EQ(img.pixelColor(0, 5), kPiece[L]);
    EXPECT_EQ(img.pixelColor(5, 10), kPiece[L]);
    EXPECT_EQ(img.pixelColor(0, 11), kPiece[BL]);
    EXPECT_EQ(img.pixelColor(34, 7), kPiece[R]);
    EXPECT_EQ(img.pixelColor(39, 11), kPiece[BR]);
    EXPECT_EQ(img.pixelColor(33, 7), QColor(0, 100 + 33 % 8, 100 + 7)); // face just inside
    // Top: corners over the edge tiles.
    EXPECT_EQ(img.pixelColor(0, 0), kPiece[TL]);
    EXPECT_EQ(img.pixelColor(5, 4), kPiece[TL]);
    EXPECT_EQ(img.pixelColor(6, 0), kPiece[T]);
    EXPECT_EQ(img.pixelColor(33, 4), kPiece[T]);
    EXPECT_EQ(img.pixelColor(34, 0), kPiece[TR]);
    // Bottom edge between the corners.
    EXPECT_EQ(img.pixelColor(6, 15), kPiece[B]);
    EXPECT_EQ(img.pixelColor(33, 11), kPiece[B]);
    // The wallpaper is tiled from the top-left corner.
    EXPECT_EQ(img.pixelColor(20, 7), QColor(0, 100 + 20 % 8, 100 + 7));
}

// With a 64-pixel tile, x 70 and y 70 wrap to 6. A second render after swapping in a 16-pixel tile
// expects (70, 40) to read tile pixel (6, 8), so the wallpaper is taken from the store at paint
// time.
TEST_F(SchemePanelTest, WallpaperTilesFromTheCornerAndIsReadAtEveryPaint) {
    store->SetWallPaper(Tile(64, 64));
    QImage img = Render(100, 80);
    EXPECT_EQ(img.pixelColor(70, 40), QColor(0, 100 + 6, 100 + 40));
    EXPECT_EQ(img.pixelColor(30, 70), QColor(0, 100 + 30, 100 + 6));
    store->SetWallPaper(Tile(16, 16));
    img = Render(100, 80);
    EXPECT_EQ(img.pixelColor(70, 40), QColor(0, 100 + 70 % 16, 100 + 40 % 16));
}

// No wallpaper is set. The expected face colour is the single pixel set at (110, 2) in the active
// caption, not the white around it. SetColor then replaces that colour on the next grab.
TEST_F(SchemePanelTest, EmptyWallpaperFillsWithTheFaceColour) {
    QImage caption(120, 3, QImage::Format_RGB32);
    caption.fill(Qt::white);
    caption.setPixelColor(110, 2, QColor(0x2B, 0x77, 0x7D));
    store->SetActiveCaption(caption);
    auto* panel = new TepSchemePanel(&form);
    panel->resize(60, 30);
    EXPECT_EQ(panel->Color(), QColor(0x2B, 0x77, 0x7D));
    EXPECT_EQ(panel->grab().toImage().pixelColor(30, 15), QColor(0x2B, 0x77, 0x7D));
    panel->SetColor(QColor(0x79, 0x79, 0x00));
    EXPECT_EQ(panel->grab().toImage().pixelColor(30, 15), QColor(0x79, 0x79, 0x00));
}

// This scheme has no store, so the panel falls back to the palette's Window fill. The two grabs
// differ only by the caption, which shows that the caption is drawn in this look.
TEST_F(SchemePanelTest, WithoutStorePaintsPlainWithCaption) {
    auto* bare = new TepScheme(&form);
    auto* panel = new TepSchemePanel(&form);
    panel->SetScheme(bare);
    panel->resize(120, 40);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 90));
    pal.setColor(QPalette::WindowText, QColor(255, 255, 0));
    panel->setPalette(pal);
    QImage empty = panel->grab().toImage();
    panel->SetCaption(QStringLiteral("Glossary"));
    QImage titled = panel->grab().toImage();
    EXPECT_EQ(titled.pixelColor(10, 20), QColor(0, 0, 90));
    EXPECT_NE(titled, empty); // the caption shows in the plain look
}

// Owner counts the scheme-changed events that reach the scheme's parent: one when a store is
// attached and one when that store is destroyed.
TEST_F(SchemePanelTest, NotificationsReachOwnerAndPanels) {
    struct Owner : QWidget {
        int notices = 0;
        bool event(QEvent* e) override {
            if (e->type() == kSchemeChangedEvent) ++notices;
            return QWidget::event(e);
        }
    } owner;
    // store2 is held by a unique_ptr, so reset destroys it partway through the test while s stays
    // alive.
    auto* s = new TepScheme(&owner);
    auto store2 = std::make_unique<TepSchemeStore>();
    s->SetSchemeStore(store2.get());
    EXPECT_EQ(owner.notices, 1);
    int changed = 0;
    QObject::connect(s, &TepScheme::Changed, [&] { ++changed; });
    store2->SetWallPaper(Tile(4, 4)); // the panels follow the store's changes
    EXPECT_EQ(changed, 1);
    store2.reset(); // removal: reference cleared, owner told
    EXPECT_EQ(s->SchemeStore(), nullptr);
    EXPECT_EQ(owner.notices, 2);

    // Made on the same parent as s, the panel picks s up. Deleting s must null the panel's
    // reference, or the later grab would paint through a freed scheme.
    auto* panel = new TepSchemePanel(&owner);
    EXPECT_EQ(panel->Scheme(), s);
    delete s;
    EXPECT_EQ(panel->Scheme(), nullptr);
    panel->resize(30, 20);
    EXPECT_FALSE(panel->grab().isNull()); // paints plain, no dangling scheme
}

} // namespace
