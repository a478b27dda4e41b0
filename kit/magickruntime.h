#pragma once

#include <string>

#include <Magick++.h>

namespace orvell::kit {

/// Starts GraphicsMagick and sets its resource limits, once per process; safe from any thread.
void ensureMagick();

/// A GraphicsMagick exception record, owned for the length of one library call.
class MagickExceptionInfo {
public:
    MagickExceptionInfo();
    ~MagickExceptionInfo();
    MagickExceptionInfo(const MagickExceptionInfo &) = delete;
    MagickExceptionInfo &operator=(const MagickExceptionInfo &) = delete;

    MagickLib::ExceptionInfo *get() { return &m_info; }
    /// True when the call failed; warnings do not count.
    [[nodiscard]] bool isError() const { return m_info.severity >= MagickLib::ErrorException; }
    [[nodiscard]] MagickLib::ExceptionType severity() const { return m_info.severity; }
    /// The reason and description, short and without file names.
    [[nodiscard]] std::string reason() const;

private:
    MagickLib::ExceptionInfo m_info;
};

/// The reason of a Magick++ exception, short and without file names or source locations.
[[nodiscard]] std::string magickReason(const Magick::Exception &error);

} // namespace orvell::kit
