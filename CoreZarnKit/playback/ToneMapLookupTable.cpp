/*
 * Computes the SDR colour for an HDR code value and samples that mapping into a 33 x 33 x 33
 * table. evaluate runs the chain for one colour: decode to linear light, compress the luminance,
 * convert the primaries, pull the result into gamut, encode with gamma. build calls it once per
 * grid point, and lookup interpolates between the stored points. Linear light is on a scale where
 * 1 is 10000 cd/m² until evaluate rescales it so that 1 is reference white; mixing the two scales
 * would throw off the brightness.
 */
#include "CoreZarnKit/playback/ToneMapLookupTable.h"

#include <algorithm>
#include <cmath>

namespace czk {

namespace {

constexpr double kPqM1 = 2610.0 / 16384.0;
constexpr double kPqM2 = 2523.0 / 4096.0 * 128.0;
constexpr double kPqC1 = 3424.0 / 4096.0;
constexpr double kPqC2 = 2413.0 / 4096.0 * 32.0;
constexpr double kPqC3 = 2392.0 / 4096.0 * 32.0;
constexpr double kPeakNits = 10000;
constexpr double kDefaultSourcePeakNits = 1000;
constexpr double kHlgDisplayPeakNits = 1000;
constexpr double kHlgSystemGamma = 1.2;
constexpr double kDisplayGamma = 2.4;
constexpr int kTrcPQ = 16;
constexpr int kTrcHLG = 18;

// PQ: signal 0...1 to linear light, 1 = 10000 cd/m², and back.
double pqToLinear(double e)
{
    e = std::clamp(e, 0.0, 1.0);
    const double p = std::pow(e, 1.0 / kPqM2);
    // The max keeps the base of the power from going negative near black. At e = 1 numerator and
    // denominator are both 0.1640625, so full signal gives exactly full light.
    return std::pow(std::max(p - kPqC1, 0.0) / (kPqC2 - kPqC3 * p), 1.0 / kPqM1);
}

// Inverse of pqToLinear. 203 cd/m² (0.0203) encodes to about 0.58 and 1000 cd/m² (0.1) to about
// 0.75.
double linearToPq(double l)
{
    l = std::clamp(l, 0.0, 1.0);
    const double p = std::pow(l, kPqM1);
    return std::pow((kPqC1 + kPqC2 * p) / (1 + kPqC3 * p), kPqM2);
}

// HLG inverse OETF: signal to scene light 0...1.
double hlgToScene(double e)
{
    constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
    e = std::clamp(e, 0.0, 1.0);
    // The two branches meet at e = 0.5, where both give about 1/12; e = 1 gives about 1.
    return e <= 0.5 ? e * e / 3.0 : (std::exp((e - c) / a) + b) / 12.0;
}

using Vec3 = std::array<double, 3>;

// m is a 3x3 matrix stored row by row.
Vec3 multiply(const float *m, const Vec3 &v)
{
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// Maps one component through its piecewise curve. sig must hold the three components before
// reshaping, because the cross-component branch reads them all.
double reshape(const FFReshapeCurve &k, int component, const Vec3 &sig)
{
    double s = std::clamp(sig[size_t(component)], double(k.lo), double(k.hi));
    int piece = 0;
    // Pivots bound the pieces, so 4 pivots make pieces 0 to 2. The last piece whose lower pivot is
    // not above s wins; below pivot 1 it is piece 0.
    for (int i = 1; i < k.num_pivots - 1 && i < 8; ++i) {
        if (s >= k.pivots[i])
            piece = i;
    }
    if (k.method[piece] == 0) {
        const float *c = k.poly[piece];
        s = c[0] + c[1] * s + c[2] * s * s;
    } else {
        const double y = sig[0], cb = sig[1], cr = sig[2];
        const double terms[7] = {y, cb, cr, y * cb, y * cr, cb * cr, y * cb * cr};
        double out = k.mmr_const[piece];
        // Each order adds the same seven terms raised to the next power: plain, squared, then
        // cubed.
        for (int order = 0; order < std::min(k.mmr_order[piece], 3); ++order) {
            for (int t = 0; t < 7; ++t)
                out += k.mmr_coef[piece][order][t] * std::pow(terms[t], order + 1);
        }
        s = out;
    }
    return std::clamp(s, 0.0, 1.0);
}

bool hasMatrix(const float *m)
{
    return std::any_of(m, m + 9, [](float v) { return v != 0; });
}

// Linear BT.2020 light (1 = 10000 cd/m²) of a Dolby Vision picture.
Vec3 doviToLinear(const FFVideoColor &c, const Vec3 &code)
{
    Vec3 s = code;
    for (int comp = 0; comp < 3; ++comp) {
        // Passes code rather than the partly updated s, so the result does not depend on the order
        // of the components. A curve with fewer than 2 pivots has no piece, and its component
        // passes unchanged.
        if (c.curve[comp].num_pivots >= 2)
            s[size_t(comp)] = reshape(c.curve[comp], comp, code);
    }
    const Vec3 centred{s[0] - c.nl_offset[0], s[1] - c.nl_offset[1], s[2] - c.nl_offset[2]};
    const Vec3 lmsSignal = multiply(c.nonlinear, centred);
    const Vec3 lms{pqToLinear(lmsSignal[0]), pqToLinear(lmsSignal[1]), pqToLinear(lmsSignal[2])};
    return hasMatrix(c.lms2rgb) ? multiply(c.lms2rgb, lms) : lms;
}

// Linear BT.2020 light of a video-range BT.2020 picture with a PQ, HLG or SDR transfer.
Vec3 hdr10ToLinear(const FFVideoColor &c, int bitDepth, const Vec3 &code)
{
    const double maxCode = std::ldexp(1.0, bitDepth) - 1;
    // Scales the 8-bit range limits to the bit depth. At 10 bits the unit is 4: luma 64 becomes 0
    // and 940 becomes 1, while chroma 512 becomes 0.
    const double unit = std::ldexp(1.0, bitDepth - 8);
    const double y = (code[0] * maxCode - 16 * unit) / (219 * unit);
    const double cb = (code[1] * maxCode - 128 * unit) / (224 * unit);
    const double cr = (code[2] * maxCode - 128 * unit) / (224 * unit);
    Vec3 rgb{y + 1.4746 * cr, y - 0.16455 * cb - 0.57135 * cr, y + 1.8814 * cb};
    for (double &v : rgb)
        v = std::clamp(v, 0.0, 1.0);
    if (c.trc == kTrcPQ)
        return {pqToLinear(rgb[0]), pqToLinear(rgb[1]), pqToLinear(rgb[2])};
    if (c.trc == kTrcHLG) {
        Vec3 scene{hlgToScene(rgb[0]), hlgToScene(rgb[1]), hlgToScene(rgb[2])};
        const double ys = 0.2627 * scene[0] + 0.6780 * scene[1] + 0.0593 * scene[2];
        // A single gain from the scene luminance scales the three channels, which keeps their
        // ratios. Scene white (ys = 1) gives 0.1, that is 1000 cd/m²; black gives 0 without a
        // division.
        const double gain = kHlgDisplayPeakNits / kPeakNits * std::pow(ys, kHlgSystemGamma - 1);
        return {scene[0] * gain, scene[1] * gain, scene[2] * gain};
    }
    // BT.2020 primaries with an SDR transfer: reference white at full scale.
    const double white = ToneMapLookupTable::kReferenceWhiteNits / kPeakNits;
    return {std::pow(rgb[0], kDisplayGamma) * white, std::pow(rgb[1], kDisplayGamma) * white,
            std::pow(rgb[2], kDisplayGamma) * white};
}

// BT.2390 EETF on PQ-encoded luminance: compresses [0, sourcePeak] into [0, targetPeak].
double eetf(double luminance, double sourcePeak, double targetPeak)
{
    // With nothing to compress, only the clip remains. Equal peaks would also put the knee at 1
    // and make the divisor 1 - ks below zero.
    if (sourcePeak <= targetPeak)
        return std::min(luminance, targetPeak);
    const double srcPq = linearToPq(sourcePeak);
    const double e = linearToPq(luminance) / srcPq;
    const double maxLum = linearToPq(targetPeak) / srcPq;
    // Start of the roll-off, relative to the source peak. From 1000 to 203 cd/m² maxLum is about
    // 0.77 and ks about 0.66; values up to the knee pass unchanged.
    const double ks = 1.5 * maxLum - 0.5;
    double out = e;
    if (e > ks) {
        const double t = (e - ks) / (1 - ks);
        const double t2 = t * t, t3 = t2 * t;
        // A Hermite curve that leaves the knee at the slope of the straight part and reaches
        // maxLum at t = 1, so the source peak lands on the target peak.
        out = (2 * t3 - 3 * t2 + 1) * ks + (t3 - 2 * t2 + t) * (1 - ks) + (-2 * t3 + 3 * t2) * maxLum;
    }
    return pqToLinear(std::min(out, 1.0) * srcPq);
}

// Brings BT.709 colours that lie outside the gamut (a negative component) back inside by
// moving them toward their grey: components more than 80 % of the way from the grey to zero
// are compressed smoothly, so no colour is cut off with a hard edge and the mapping stays
// smooth enough for the table's interpolation.
Vec3 compressGamut(const Vec3 &rgb)
{
    constexpr double kThreshold = 0.8;
    const double grey = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    // Without positive luminance there is no grey to move toward, and the division below would
    // fail.
    if (grey <= 0)
        return {0, 0, 0};
    Vec3 out;
    for (size_t i = 0; i < 3; ++i) {
        double distance = (grey - rgb[i]) / grey;
        // A component at zero has distance 1, which becomes about 0.95 and leaves it at 5 % of the
        // grey. tanh does not exceed 1, so no component ends up negative.
        if (distance > kThreshold)
            distance = kThreshold + (1 - kThreshold) * std::tanh((distance - kThreshold) / (1 - kThreshold));
        out[i] = grey * (1 - distance);
    }
    return out;
}

} // namespace

std::array<double, 3> ToneMapLookupTable::evaluate(const FFVideoColor &color, int bitDepth, double y, double cb,
                                                   double cr)
{
    const Vec3 code{y, cb, cr};
    // A record in mode 2 whose nonlinear matrix is zero throughout takes the ordinary BT.2020
    // path, and then gets no trims.
    const bool dolby = color.mode == 2 && hasMatrix(color.nonlinear);
    const Vec3 linear = dolby ? doviToLinear(color, code) : hdr10ToLinear(color, bitDepth, code);

    const double target = kReferenceWhiteNits / kPeakNits;
    const double peak = color.src_peak_pq > 0 ? pqToLinear(color.src_peak_pq)
                                        : (color.trc == kTrcHLG ? kHlgDisplayPeakNits : kDefaultSourcePeakNits) / kPeakNits;
    const double luminance = std::max(0.2627 * linear[0] + 0.6780 * linear[1] + 0.0593 * linear[2], 0.0);
    double scale = 0;
    if (luminance > 0) {
        // Dividing by the target puts reference white at 1, the scale on which the trims and the
        // final encoding work.
        double mapped = eetf(luminance, peak, target) / target;
        // The clamp comes before the power, which has no real result for a negative base. A power
        // of zero or less counts as 1.
        if (dolby)
            mapped = std::pow(std::clamp(mapped * color.l2_slope + color.l2_offset, 0.0, 1.0),
                              color.l2_power > 0 ? double(color.l2_power) : 1.0);
        // One factor for the three channels changes brightness but keeps their ratios. Black skips
        // this division and keeps a scale of 0.
        scale = mapped / luminance;
    }
    const Vec3 rgb2020{linear[0] * scale, linear[1] * scale, linear[2] * scale};
    // BT.2020 to BT.709 primaries.
    const Vec3 rgb709 = compressGamut({1.6605 * rgb2020[0] - 0.5876 * rgb2020[1] - 0.0728 * rgb2020[2],
                                       -0.1246 * rgb2020[0] + 1.1329 * rgb2020[1] - 0.0083 * rgb2020[2],
                                       -0.0182 * rgb2020[0] - 0.1006 * rgb2020[1] + 1.1187 * rgb2020[2]});
    Vec3 out;
    for (size_t i = 0; i < 3; ++i)
        out[i] = std::pow(std::clamp(rgb709[i], 0.0, 1.0), 1.0 / kDisplayGamma);
    return out;
}

std::shared_ptr<const ToneMapLookupTable> ToneMapLookupTable::build(const FFVideoColor &color, int bitDepth)
{
    // The constructor is private, so make_shared cannot be used here. Returning a pointer to const
    // lets threads share the finished table.
    std::shared_ptr<ToneMapLookupTable> table(new ToneMapLookupTable);
    table->m_atlas.resize(size_t(kAtlasWidth) * kAtlasHeight * 4);
    for (int cr = 0; cr < kSize; ++cr) {
        for (int cb = 0; cb < kSize; ++cb) {
            for (int y = 0; y < kSize; ++y) {
                const auto rgb = evaluate(color, bitDepth, double(y) / (kSize - 1), double(cb) / (kSize - 1),
                                          double(cr) / (kSize - 1));
                // Y runs fastest, Cb picks the row, Cr the slice. y = 5, cb = 2, cr = 3 is row 2,
                // column 3 * 33 + 5 = 104. lookup must use the same layout.
                uint16_t *texel = table->m_atlas.data() + (size_t(cb) * kAtlasWidth + size_t(cr) * kSize + size_t(y)) * 4;
                for (size_t i = 0; i < 3; ++i)
                    texel[i] = uint16_t(std::lround(rgb[i] * 65535.0));
                texel[3] = 65535;
            }
        }
    }
    return table;
}

std::array<float, 3> ToneMapLookupTable::lookup(float y, float cb, float cr) const
{
    auto axis = [](float v, int &i0, float &t) {
        const float f = std::clamp(v, 0.0f, 1.0f) * float(kSize - 1);
        // Capped at 31 so that the upper neighbour stays in the table: v = 1 gives i0 = 31 and t =
        // 1, which reads point 32 alone.
        i0 = std::min(int(f), kSize - 2);
        t = f - float(i0);
    };
    int y0, cb0, cr0;
    float ty, tcb, tcr;
    axis(y, y0, ty);
    axis(cb, cb0, tcb);
    axis(cr, cr0, tcr);
    std::array<float, 3> out{};
    for (int dcr = 0; dcr < 2; ++dcr) {
        for (int dcb = 0; dcb < 2; ++dcb) {
            for (int dy = 0; dy < 2; ++dy) {
                // The eight corner weights sum to 1. At a grid point one corner has weight 1, and
                // the stored colour comes back unchanged.
                const float w = (dcr ? tcr : 1 - tcr) * (dcb ? tcb : 1 - tcb) * (dy ? ty : 1 - ty);
                const uint16_t *texel = m_atlas.data()
                    + (size_t(cb0 + dcb) * kAtlasWidth + size_t(cr0 + dcr) * kSize + size_t(y0 + dy)) * 4;
                for (size_t i = 0; i < 3; ++i)
                    out[i] += w * float(texel[i]) / 65535.0f;
            }
        }
    }
    return out;
}

} // namespace czk
