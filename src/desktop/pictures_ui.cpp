// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/pictures_ui.h"

#include <QFile>
#include <QHash>

#include <thread>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

struct TJpegError {
    // mgr is the first member, so the pointer libjpeg keeps in info->err (the address of mgr) also
    // points to the whole struct that JpegFail casts back to.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) {
    // libjpeg would exit the process; return to the decoder instead.
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

// Installed as output_message so libjpeg's warnings and error texts are not printed.
void JpegSilence(j_common_ptr) {}

// Indexed by colour-scheme number 0 to 5; the callers below clamp out-of-range numbers to 0 before
// indexing.
const char* const kSchemeNames[6] = {"Green", "Gold", "Aqua", "Blue", "Purple", "Silver"};

QImage DecodeArtwork(const QString& name) {
    QByteArray bytes = ArtworkBytes(name);
    if (bytes.isEmpty()) return {};
    // The extension test ignores case, so ".JPG" also goes through libjpeg; everything else goes
    // to Qt's own image readers.
    if (name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) return DecodeJpeg(bytes);
    return QImage::fromData(bytes);
}

struct TArtworkReadAhead {
    QHash<QString, QImage> Images; // the worker's until joined
    bool Running = false;
    // Waited for at exit; last, so it is joined before the images it writes are destroyed.
    std::jthread Worker;

    void Join() {
        // Checking joinable first makes a second Join, or a Join with no worker ever started, do
        // nothing.
        if (Worker.joinable()) Worker.join();
    }
};

TArtworkReadAhead& ReadAhead() {
    static TArtworkReadAhead state;
    return state;
}

} // namespace

QImage DecodeJpeg(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    jpeg_decompress_struct info{};
    TJpegError err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.output_message = JpegSilence;
    // Everything the jump can skip lives outside this frame's locals.
    QImage* image = new QImage;
    // setjmp returns nonzero only when JpegFail jumps back here after a libjpeg error, so the
    // decoder is destroyed and a null image returned.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        delete image;
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Asking for RGB output makes every scanline three bytes per pixel, the same layout as
    // Format_RGB888, so rows are decoded straight into the image.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    QImage result = image->convertToFormat(QImage::Format_RGB32);
    delete image;
    return result;
}

void RegisterArtwork() {
    // Q_INIT_RESOURCE runs once; later calls return at the flag.
    static bool done = false;
    if (done) return;
    done = true;
    Q_INIT_RESOURCE(assets);
}

QByteArray ArtworkBytes(const QString& name) {
    RegisterArtwork();
    // For example "BannerBlue.png" is read from ":/assets/BannerBlue.png".
    QFile f(QStringLiteral(":/assets/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QImage Artwork(const QString& name) {
    TArtworkReadAhead& ahead = ReadAhead();
    if (ahead.Running) {
        // Waits for the worker to decode every listed name; a name not in the list is then decoded
        // here on the calling thread.
        ahead.Join();
        auto it = ahead.Images.constFind(name);
        if (it != ahead.Images.constEnd()) return *it;
    }
    return DecodeArtwork(name);
}

void StartArtworkReadAhead(const QStringList& names) {
    EndArtworkReadAhead();
    // Registering here, before the worker starts, sets RegisterArtwork's flag on this thread, so
    // the worker's own calls return at it.
    RegisterArtwork();
    TArtworkReadAhead& ahead = ReadAhead();
    ahead.Running = true;
    // names is captured by copy, so the caller's list may go away while the worker runs.
    ahead.Worker = std::jthread([names, &images = ahead.Images] {
        for (const QString& name : names)
            images.insert(name, DecodeArtwork(name));
    });
}

void EndArtworkReadAhead() {
    TArtworkReadAhead& ahead = ReadAhead();
    // Joining before clearing keeps the worker from inserting into the hash while it is being
    // emptied; with Running false, Artwork decodes every name directly.
    ahead.Join();
    ahead.Images.clear();
    ahead.Running = false;
}

QImage WallpaperTile(int colorScheme) {
    // Out-of-range numbers fall back to 0: scheme 3 gives "WallpaperBlue.png", scheme 9 gives
    // "WallpaperGreen.png".
    if (colorScheme < 0 || colorScheme > 5) colorScheme = 0;
    return Artwork(QStringLiteral("Wallpaper%1.png").arg(QLatin1String(kSchemeNames[colorScheme])));
}

QImage BannerPicture(int colorWordHL) {
    // Clamped the same way: 4 gives "BannerPurple.png", -1 gives "BannerGreen.png".
    if (colorWordHL < 0 || colorWordHL > 5) colorWordHL = 0;
    return Artwork(QStringLiteral("Banner%1.png").arg(QLatin1String(kSchemeNames[colorWordHL])));
}
