#pragma once

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

// Keeps the business logos the user picks: each pick becomes a JPEG file of the application's own
// ("logo_<epoch ms>.jpg" in the "logos" folder of the application-data directory, where the
// settings push may read it). Old files are never deleted: a saved setting may still name one.
class LogoStore
{
public:
    static constexpr int kMaxWidth = 600;
    static constexpr int kJpegQuality = 85;

    LogoStore() = delete;

    // The "logos" folder, created with its parents when missing. Throws when it cannot be made.
    static QString logosDir();

    // Stores the picked file as a new logo and answers its path. The image is turned upright by its
    // EXIF orientation, laid on white where it is transparent, narrowed to 600 pixels when wider
    // (height in proportion) and written as a JPEG of quality 85. A file that does not decode, or
    // whose JPEG cannot be written, is copied unchanged. The work runs off the user-interface
    // thread. Throws a PosError when the picked file can be neither converted nor copied.
    static QCoro::Task<QString> storePickedLogo(QString pickedPath);

    // The image as it is encoded: opaque on white, at most 600 pixels wide.
    static QImage prepared(const QImage& image);
};
