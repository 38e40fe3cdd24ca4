/*
 * Brings multipart forms and JSON bodies into one FormInput, so that callers need not know which
 * was sent. Form values arrive as text while JSON members keep their types.
 */
#include "form_reader.h"

#include "http_json.h"

#include <httplib.h>

std::optional<FormInput> FormReader::read(const httplib::Request& request, QString* error)
{
    FormInput input;
    if (request.is_multipart_form_data()) {
        for (const auto& [name, part] : request.files) {
            const QString key = QString::fromStdString(name);
            // A part without a file name is a plain field. When a name repeats, insert replaces
            // the earlier value.
            if (part.filename.empty())
                input.fields.insert(key, QString::fromUtf8(part.content));
            else if (key == QLatin1String("image"))
                input.image = UploadedFile{part.filename, part.content};
            // Other file parts are not part of any record and are dropped.
        }
        return input;
    }
    if (request.body.empty())
        return input;
    const auto object = HttpJson::parseObject(request.body);
    // error is written without a null check, so callers must pass a valid pointer.
    if (!object) {
        *error = QStringLiteral("The request body must be a JSON object or a multipart form");
        return std::nullopt;
    }
    input.fields = *object;
    return input;
}
