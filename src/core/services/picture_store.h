#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Keeps the pictures the user picks for records (products, and the other forms with a picture):
// each pick that decodes as an image is copied, unchanged, into the "pictures" folder of the
// application-data directory as "picture_<epoch ms>.<the extension of its format>". Only such a
// copy is the installation's own picture, which a push may attach (remote::ownPicture); the form
// stores the copy's path. Old files are never deleted: a stored record may still name one.
class PictureStore
{
public:
    PictureStore() = delete;

    // The "pictures" folder, created with its parents when missing. Throws when it cannot be made.
    static QString picturesDir();

    // Copies the picked file and answers the copy's path; the file is read off the user-interface
    // thread. Throws a PosError when it does not decode as an image or cannot be copied.
    static QCoro::Task<QString> storePickedPicture(QString pickedPath);
};
