#pragma once

#include <QString>

#include <optional>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

struct ServiceContext;

// The strict mode's check of a request against the service's wire format, call by call: the body kind and its
// content type (a JSON object or a multipart form), exactly the members the call takes (none unknown, none
// missing that the call always sends), and each member's type: texts where texts travel, numbers where numbers,
// and amounts sent as text in plain decimal notation (never "1e+05"). The lenient mode checks nothing here.
class WireCheck
{
public:
    // True when the request may go on; otherwise a 422 reply with the reason has been written (strict mode only).
    static bool admit(const ServiceContext& context, const httplib::Request& request, httplib::Response& response);

    // The reason the service would refuse `request`, or nothing when it matches its call (or no call is listed).
    static std::optional<QString> refusal(const httplib::Request& request);
};
