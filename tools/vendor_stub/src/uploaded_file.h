#pragma once

#include <string>

// The "image" part of a multipart request.
struct UploadedFile
{
    std::string fileName; // as the client named it; used only for its extension
    std::string content;
};
