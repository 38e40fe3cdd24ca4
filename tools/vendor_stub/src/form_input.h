#pragma once

#include "uploaded_file.h"

#include <QJsonObject>

#include <optional>

// The members of a create or update request, from a multipart form or a JSON object alike.
struct FormInput
{
    QJsonObject fields;
    std::optional<UploadedFile> image;
};
