// libcurl, mapped on the first HTTP request; with it come its TLS, Kerberos, LDAP and SSH
// libraries, which a race without a connection never needs.

// The type-checking macros would stand in for the two functions defined here.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "platform/dynload/SharedLibrary.h"

namespace {
constexpr const char* kCurl = "libcurl.so.4";
}  // namespace

#define FORWARD(ret, name, params, args) TORVANE_FORWARD(kCurl, ret, name, params, args)

FORWARD(CURL*, curl_easy_init, (), ())
FORWARD(CURLM*, curl_multi_init, (), ())
FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * a0, CURL* a1), (a0, a1))
FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * a0), (a0))
FORWARD(CURLMcode, curl_multi_perform, (CURLM * a0, int* a1), (a0, a1))
FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * a0, CURL* a1), (a0, a1))
FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * a0, int* a1), (a0, a1))
FORWARD(CURLcode, curl_easy_perform, (CURL * a0), (a0))
FORWARD(CURLcode, curl_global_init, (long int a0), (a0))
FORWARD(const char*, curl_easy_strerror, (CURLcode a0), (a0))
FORWARD(struct curl_slist*, curl_slist_append, (struct curl_slist * a0, const char* a1), (a0, a1))
FORWARD(void, curl_easy_cleanup, (CURL * a0), (a0))
FORWARD(void, curl_slist_free_all, (struct curl_slist * a0), (a0))

// The two variadic functions take exactly one value after the option, whose type the option's
// number range gives (curl.h's CURLOPTTYPE_* and CURLINFO_* bases); getinfo always takes a pointer.
// Their last named parameter is an enum, as in curl's own definitions, which read their values
// the same way; clang warns of the enum's promotion, which the int-sized enums here never undergo.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int));
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    static const auto loaded = torvane::platform::dynload::Resolve<decltype(&curl_easy_setopt)>(kCurl, "curl_easy_setopt");
    va_list values;
    va_start(values, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        code = loaded(handle, option, va_arg(values, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        code = loaded(handle, option, va_arg(values, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        code = loaded(handle, option, va_arg(values, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        code = loaded(handle, option, va_arg(values, curl_off_t));
    } else {
        code = loaded(handle, option, va_arg(values, void*));
    }
    va_end(values);
    return code;
}

CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    static const auto loaded = torvane::platform::dynload::Resolve<decltype(&curl_easy_getinfo)>(kCurl, "curl_easy_getinfo");
    va_list values;
    va_start(values, info);
    const CURLcode code = loaded(handle, info, va_arg(values, void*));
    va_end(values);
    return code;
}
