// libcurl, opened with dlopen the first time a request needs it. Linked in, it and its TLS,
// Kerberos, LDAP and SSH libraries would be loaded and relocated before main, at every start,
// though nothing is fetched before the login dialog is up.
#pragma once

#include <curl/curl.h>

namespace inet::detail {

// The functions of libcurl this client calls. easy_setopt and easy_getinfo are C variadics: the
// arguments are passed as to the linked functions, without the header's compile-time checks.
struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_pause) easy_pause;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_timeout) multi_timeout;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// The library, loaded and globally initialised once per process (any thread; it is never
// unloaded). Null when it cannot be loaded or lacks a function: the debug output says why.
const CurlLibrary* Curl();

}  // namespace inet::detail
