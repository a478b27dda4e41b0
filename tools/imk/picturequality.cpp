/*
 * Scores how far one picture lies from another as a signal-to-noise ratio in decibels, on the
 * plain samples or after blurring both. Each entry point first checks the sizes, then flattens
 * both pictures into float arrays and hands them to one shared comparison. The check has to come
 * first, because the comparison walks both arrays by the length of the first one and divides by
 * that length.
 */
#include "picturequality.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace orvell::bench {

namespace {

using Plane = std::vector<float>; // R, G, B interleaved, a float a sample

Plane samplesOf(const kit::Picture &picture)
{
    Plane samples(picture.pixelCount() * 3);
    std::size_t i = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const kit::Rgb c = picture.colourAt(x, y);
            samples[i++] = c.r;
            samples[i++] = c.g;
            samples[i++] = c.b;
        }
    return samples;
}

constexpr int kBlurRadius = 3; // three sigmas

std::array<float, 2 * kBlurRadius + 1> blurWeights()
{
    std::array<float, 2 * kBlurRadius + 1> weights{};
    float sum = 0;
    // Dividing by the sum afterwards makes a flat area keep its value; the centre weight comes to
    // about 0.399 and the outermost ones to about 0.004.
    for (int i = -kBlurRadius; i <= kBlurRadius; ++i)
        sum += weights[std::size_t(i + kBlurRadius)] = std::exp(-0.5f * float(i * i));
    for (float &w : weights)
        w /= sum;
    return weights;
}

// One pass of the separable blur along x (step 1 pixel) or y (step one row), edges repeated.
Plane blurAlong(const Plane &in, int width, int height, bool alongX)
{
    static const auto weights = blurWeights();
    Plane out(in.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (int k = -kBlurRadius; k <= kBlurRadius; ++k) {
                    // At x = 0 the offsets -3 to 0 all read column 0, so the weights still add up
                    // to 1 at the border.
                    const int sx = alongX ? std::clamp(x + k, 0, width - 1) : x;
                    const int sy = alongX ? y : std::clamp(y + k, 0, height - 1);
                    sum += weights[std::size_t(k + kBlurRadius)] *
                           in[(std::size_t(sy) * std::size_t(width) + std::size_t(sx)) * 3 + std::size_t(c)];
                }
                out[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3 + std::size_t(c)] = sum;
            }
    return out;
}

Plane blurred(const kit::Picture &picture)
{
    // Two passes read 7 + 7 samples for each result where a square kernel would read 49.
    return blurAlong(blurAlong(samplesOf(picture), picture.width, picture.height, true), picture.width,
                     picture.height, false);
}

double psnrOfSamples(const Plane &a, const Plane &b)
{
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        squares += d * d;
    }
    const double mse = squares / double(a.size());
    // Equal samples would divide by zero and get a fixed 99 dB instead; a mean squared error of 1
    // gives about 48.13 dB.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

void requireSameSize(const kit::Picture &a, const kit::Picture &b)
{
    // Two empty pictures are refused as well, since their mean would be 0 / 0.
    if (a.width != b.width || a.height != b.height || a.pixelCount() == 0)
        throw std::invalid_argument("the pictures differ in size");
}

} // namespace

double psnr(const kit::Picture &reference, const kit::Picture &result)
{
    requireSameSize(reference, result);
    return psnrOfSamples(samplesOf(reference), samplesOf(result));
}

double blurredPsnr(const kit::Picture &reference, const kit::Picture &result)
{
    requireSameSize(reference, result);
    return psnrOfSamples(blurred(reference), blurred(result));
}

} // namespace orvell::bench
