// trace-compare: checks that two veltrine-trace outputs agree: every integer the same, every
// float the same or one unit in the last place apart (two platforms' cosine and sine may
// round differently). Prints what it found; exits 0 when they agree, 1 otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kIntegers = 6;
constexpr int kFloats = 9;

// Distance in units of the last place between two finite floats.
int64_t UlpDistance(float a, float b) {
    int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    // Map the sign-magnitude bit patterns onto one ordered integer line.
    const int64_t la = ia < 0 ? static_cast<int64_t>(INT32_MIN) - ia : ia;
    const int64_t lb = ib < 0 ? static_cast<int64_t>(INT32_MIN) - ib : ib;
    return la > lb ? la - lb : lb - la;
}

// Splits one trace line into its fields; returns non-zero when all fifteen are there.
int ParseLine(char* line, long ints[kIntegers], float floats[kFloats]) {
    char* p = line;
    for (int k = 0; k < kIntegers; ++k) {
        char* end;
        ints[k] = std::strtol(p, &end, 10);
        if (end == p) return 0;
        p = end;
    }
    for (int k = 0; k < kFloats; ++k) {
        char* end;
        floats[k] = std::strtof(p, &end);
        if (end == p) return 0;
        p = end;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: trace-compare EXPECTED ACTUAL\n");
        return 2;
    }
    FILE* expected = std::fopen(argv[1], "r");
    FILE* actual = std::fopen(argv[2], "r");
    if (!expected || !actual) {
        std::fprintf(stderr, "trace-compare: cannot open the traces\n");
        if (expected) std::fclose(expected);
        if (actual) std::fclose(actual);
        return 2;
    }
    char a[512], b[512];
    long lines = 0, oneUlp = 0, worse = 0, malformed = 0;
    for (;;) {
        const bool gotA = std::fgets(a, sizeof a, expected) != nullptr;
        const bool gotB = std::fgets(b, sizeof b, actual) != nullptr;
        if (!gotA && !gotB) break;
        ++lines;
        long ia[kIntegers], ib[kIntegers];
        float fa[kFloats], fb[kFloats];
        if (!gotA || !gotB || !ParseLine(a, ia, fa) || !ParseLine(b, ib, fb)) {
            ++malformed;
            continue;
        }
        bool bad = false;
        for (int k = 0; k < kIntegers; ++k)
            bad = bad || ia[k] != ib[k];
        for (int k = 0; k < kFloats; ++k) {
            const int64_t d = UlpDistance(fa[k], fb[k]);
            if (d == 1) ++oneUlp;
            bad = bad || d > 1;
        }
        if (bad) {
            if (worse < 5) std::fprintf(stderr, "line %ld differs:\n  %s  %s", lines, a, b);
            ++worse;
        }
    }
    std::fclose(expected);
    std::fclose(actual);
    std::printf("%ld lines, %ld floats one unit apart, %ld lines differing more, %ld unmatched\n",
                lines, oneUlp, worse, malformed);
    return worse == 0 && malformed == 0 && lines > 0 ? 0 : 1;
}
