#pragma once

#include "form_input.h"

#include <QString>

#include <optional>

namespace httplib {
struct Request;
}

// Reads a request body that is either a multipart form (text fields and an optional "image" file part) or a JSON
// object; an empty body reads as no fields.
class FormReader
{
public:
    // The input, or nothing with `error` set when the body is neither form nor JSON object.
    static std::optional<FormInput> read(const httplib::Request& request, QString* error);
};
