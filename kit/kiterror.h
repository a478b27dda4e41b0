#pragma once

#include <stdexcept>
#include <string>

namespace orvell::kit {

/// Every failure the kit reports, with its number; callers test the range kFirst..kLast.
enum class KitErrorCode : int {
    FileNotFound = 32100,
    FileUnreadable = 32101,
    UnsupportedFormat = 32102,
    CorruptData = 32103,
    PictureTooLarge = 32104,
    OutOfMemory = 32105,
    NotAFile = 32106,
    InvalidPicture = 32120,
    InvalidPalette = 32121,
    NoPalette = 32122,
    TooManyPictures = 32123,
    InvalidColourCount = 32130,
    InvalidDepth = 32131,
    InvalidSize = 32132,
    InvalidRegion = 32133,
    UnsupportedOutputFormat = 32150,
    InvalidCompression = 32151,
    DestinationMissing = 32152,
    DestinationNotWritable = 32153,
    WriteFailed = 32154,
    DiskFull = 32155,
    InternalError = 32203,
};

inline constexpr int kFirstKitError = 32100;
inline constexpr int kLastKitError = 32203;

/// The plain message text of a code, without any detail.
const char *kitErrorText(KitErrorCode code);

/// A failure of a kit operation: its number (32100..32203) and a message text for the user.
class KitError : public std::runtime_error {
public:
    explicit KitError(KitErrorCode code, const std::string &detail = {});

    KitErrorCode code() const { return m_code; }
    int number() const { return int(m_code); }
    /// What the failure was about (a file name, a reason), as given; may be empty.
    const std::string &detail() const { return m_detail; }

private:
    KitErrorCode m_code;
    std::string m_detail;
};

inline bool isKitErrorNumber(int number)
{
    return number >= kFirstKitError && number <= kLastKitError;
}

} // namespace orvell::kit
