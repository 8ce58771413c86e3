// What the fuzz targets make of their input: NUL-separated words, as a command line or a
// series of texts, and small numbers taken from the front of the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The input's bytes, read from the front.
struct FuzzInput {
    const uint8_t* data;
    size_t size;
};

// The next byte, or 0 once the input is used up.
inline uint8_t TakeByte(FuzzInput* in) {
    if (in->size == 0) return 0;
    --in->size;
    return *in->data++;
}

// The rest of the input as words split at NUL bytes, each its own zero-terminated string;
// at most `limit` of them, the last holding whatever is left.
inline std::vector<std::string> TakeWords(FuzzInput* in, size_t limit) {
    std::vector<std::string> words(1);
    for (; in->size; --in->size, ++in->data) {
        if (*in->data == '\0' && words.size() < limit)
            words.emplace_back();
        else
            words.back().push_back(static_cast<char>(*in->data));
    }
    return words;
}

// The words as an argv whose argv[0] is the program's name, ending in a null pointer.
inline std::vector<const char*> ArgumentVector(const std::vector<std::string>& words) {
    std::vector<const char*> argv = {"fuzz"};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    return argv;
}

// A failed check of a fuzz target: ends the run, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) __builtin_trap();                                                        \
    } while (0)
