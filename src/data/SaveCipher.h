#pragma once
// The save record's cipher and text encoding.
//
// The stored form of the player's record is XXTEA (Corrected Block TEA) over
// the record's bytes, framed with a trailing length word, then written as
// printable text with a base64 bit layout over our own alphabet. Both halves
// are a file format: records written by earlier builds must stay readable,
// so neither the framing nor the alphabet may ever change.
#include <cstddef>
#include <string>

// The built-in 16-character key every save record is enciphered with. Its
// value is a build setting (GLEAMDROP_SAVE_KEY); it is never logged.
extern const char xxtee_key[];

// The 64 characters of the save encoding, in value order (0 .. 63). Fixed
// forever: changing it makes every existing record unreadable.
extern const char kSaveAlphabet[];
// Completes a final group of 2 or 3 characters up to 4.
constexpr char kSaveFill = '?';

// XXTEA over bytes with the length-word framing: the plaintext is zero padded
// to whole 32-bit little-endian words, its byte length is appended as one more
// word, and the n words are enciphered when n >= 2. Keys longer than 16 bytes
// use their first 16; shorter keys are zero padded.
std::string xxteaEncipher(const std::string& plain, const std::string& key);
// Reverses xxteaEncipher. Returns false (out untouched) when the recovered
// length word does not fit the input's size, which is how a wrong key or a
// damaged record shows.
bool xxteaDecipher(const std::string& cipher, const std::string& key, std::string& out);

// Encodes bytes: each 3 bytes give 4 characters, a final 1 or 2 bytes give 2
// or 3 characters followed by "??" or "?".
std::string base64_encode(const unsigned char* bytes, size_t length);
// Decodes up to the end of the text or the first "?". Only the exact form the
// encoder writes is accepted; anything else (a character outside the alphabet,
// anything but fill after the first "?", a lone final character, fill that
// does not complete the last group, non-zero spare bits) decodes to empty, so
// a damaged record never passes for a different one.
std::string base64_decode(const std::string& text);

// Plain text -> stored text (encipher, then encode).
std::string xxtea_encrypt(const std::string& text, const std::string& key);
// Stored text -> plain text (decode, then decipher); "false_false" when the
// text cannot be decoded or deciphered.
std::string xxtea_decrypt(const std::string& text, const std::string& key);
