#pragma once

#include "caller.h"

#include <optional>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

class JwtCodec;
class UserStore;

// Checks the bearer token of a request: signature, expiry and an account that still exists.
class RequestAuthenticator
{
public:
    RequestAuthenticator(const JwtCodec& codec, const UserStore& users);

    // The caller, or nothing after writing a 401 reply.
    std::optional<Caller> authenticate(const httplib::Request& request, httplib::Response& response) const;

    static bool hasBearer(const httplib::Request& request);

private:
    const JwtCodec& m_codec;
    const UserStore& m_users;
};
