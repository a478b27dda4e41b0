/*
 * Joins a failure's code and optional detail into the one text that what() returns, while the
 * exception keeps both parts for callers that want them apart. The constructor goes through
 * messageOf, which takes the fixed wording from kitErrorText; that table can also be asked on its
 * own, without an exception.
 */
#include "kiterror.h"

namespace orvell::kit {

namespace {

std::string messageOf(KitErrorCode code, const std::string &detail)
{
    std::string text = kitErrorText(code);
    // CorruptData with "more than 100 scans" reads "Corrupt picture data: more than 100 scans"; an
    // empty detail adds no colon.
    if (!detail.empty())
        text += ": " + detail;
    return text;
}

} // namespace

const char *kitErrorText(KitErrorCode code)
{
    // Without a default label, a compiler that warns about unhandled enumerators can point out a
    // code added without a text.
    switch (code) {
    case KitErrorCode::FileNotFound: return "File not found";
    case KitErrorCode::FileUnreadable: return "File cannot be read";
    case KitErrorCode::UnsupportedFormat: return "Unsupported picture format";
    case KitErrorCode::CorruptData: return "Corrupt picture data";
    case KitErrorCode::PictureTooLarge: return "Picture too large";
    case KitErrorCode::OutOfMemory: return "Out of memory";
    case KitErrorCode::NotAFile: return "Not a picture file";
    case KitErrorCode::InvalidPicture: return "No picture";
    case KitErrorCode::InvalidPalette: return "No palette loaded";
    case KitErrorCode::NoPalette: return "Picture has no palette";
    case KitErrorCode::TooManyPictures: return "Too many pictures open";
    case KitErrorCode::InvalidColourCount: return "Invalid colour count";
    case KitErrorCode::InvalidDepth: return "Invalid bits per pixel";
    case KitErrorCode::InvalidSize: return "Invalid picture size";
    case KitErrorCode::InvalidRegion: return "Invalid region";
    case KitErrorCode::UnsupportedOutputFormat: return "Unsupported output format";
    case KitErrorCode::InvalidCompression: return "Invalid compression";
    case KitErrorCode::DestinationMissing: return "Destination folder not found";
    case KitErrorCode::DestinationNotWritable: return "Destination not writable";
    case KitErrorCode::WriteFailed: return "Cannot write picture file";
    case KitErrorCode::DiskFull: return "Disk full";
    case KitErrorCode::InternalError: return "Internal imaging error";
    }
    // Reached by a number cast to the enum that matches no enumerator, such as 32110, so the
    // result is never null.
    return "Imaging error";
}

KitError::KitError(KitErrorCode code, const std::string &detail)
    : std::runtime_error(messageOf(code, detail))
    , m_code(code)
    , m_detail(detail)
{}

} // namespace orvell::kit
