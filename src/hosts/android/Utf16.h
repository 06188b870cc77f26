#pragma once
// UTF-8 <-> UTF-16 for Java strings. JNI's own "UTF" functions use Java's
// modified UTF-8, which differs for characters outside the BMP and for NUL,
// and NewStringUTF rejects (or on some VMs aborts on) bytes that are not
// valid modified UTF-8, so texts cross the bridge as UTF-16 instead.
#include <string>

namespace android_host {

// Malformed input (stray continuation bytes, overlong forms, surrogates,
// truncated sequences) becomes U+FFFD, one per offending sequence.
std::u16string utf8ToUtf16(const std::string& utf8);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const std::u16string& utf16);

}  // namespace android_host
