// Addresses of the web API requests and their signatures.
//
// The sign string of a signed request is every query parameter's name directly followed by its
// value, in ascending byte order of the names, run together, then the secret of its application id
// (for the guest number, the guest-number key). The address ends in "&sign=" and the MD5 of the
// sign string as 32 upper-case hex digits.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "comm/web/RequestTypes.h"
#include "comm/web/WebApiSettings.h"

namespace web {

// The sign string of a query ("a=1&b=2", without "?") and a secret.
std::string SignString(std::string_view query, std::string_view secret);

// The secret a type is signed with; empty for the unsigned types (2, 7) and for 8.
std::string SecretFor(const WebApiSettings& settings, WebRequestType type);

// The full address of a request type, values filled into its "%s" slots in order, signed when the
// type is. REQ_USER_CLAZZES takes the user id, REQ_CLAZZ_ACCOUNTS the class id, REQ_STOCK_ACCOUNTS
// the accounts joined by ","; their values are percent-encoded outside letters, digits and "-._~,"
// so a value cannot add parameters. REQ_LOGIN takes mya and ppp, which go in as they stand (the
// login sends Base64 unencoded). Empty for REQ_TEACHERS_FAILED or a missing value.
std::string RequestAddress(const WebApiSettings& settings, WebRequestType type,
                           std::initializer_list<std::string_view> values = {});

// The sign string RequestAddress used for a type and values (empty for unsigned types).
std::string RequestSignString(const WebApiSettings& settings, WebRequestType type,
                              std::initializer_list<std::string_view> values = {});

// The cloud-video player address with a video id directly after "vu=".
std::string PlayerAddressFor(const std::string& playerAddress, std::string_view videoId);

}  // namespace web
