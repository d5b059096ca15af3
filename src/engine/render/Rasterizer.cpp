/*
 * Turns indexed clip-space triangles into blended pixels on the CPU. DrawTriangles codes each
 * vertex by the view planes it lies beyond, drops triangles that cannot show and sends those
 * crossing a plane through clipping. The rest are snapped to a fixed-point grid, where integer
 * edge tests find each row's run of covered pixels and floating-point planes give the attributes
 * at its start. A fill function, chosen once per triangle, then samples, tints and blends along
 * the run. Depths and the depth-written flag in the render target carry over from draw to draw.
 */
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/assets/Color32.h"

namespace engine {
namespace {

// Eight bits give 256 steps per pixel, so pixel x has its centre at 256·x + 128; for pixel 2 that
// is 640.
constexpr int kSubpixelBits = 8;
constexpr std::int64_t kSubpixels = 1 << kSubpixelBits;
constexpr std::int64_t kHalfPixel = kSubpixels / 2;
// Kept apart from the six plane bits, so one OR over three codes shows both a bad vertex and the
// planes to clip against.
constexpr std::uint8_t kNotFinite = 0x80;
constexpr int kPlaneCount = 6;
// A triangle crossing every plane gains one corner per plane.
constexpr int kMaxClippedCorners = 3 + kPlaneCount;
// Bounds the 1/w in ToScreen to about a million; a corner at or below this drops its triangle.
constexpr float kMinimumW = 1e-6f;
// Screen coordinates are held far inside what fixed point can hold.
constexpr float kScreenLimit = 1 << 16;

// ---- clipping ----

std::uint8_t Outcode(const Vector4& p) {
  // NaN fails the comparisons below, so without this check a vertex of NaNs would get code 0,
  // meaning fully inside.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(p.w)) {
    return kNotFinite;
  }
  std::uint8_t code = 0;
  // Bit n must match plane n of PlaneDistance, as DrawClipped picks planes by these bits. With w =
  // 2, x = −3 sets bit 0, and plane 0 gives the distance −1.
  if (p.x < -p.w) code |= 1;
  if (p.x > p.w) code |= 2;
  if (p.y < -p.w) code |= 4;
  if (p.y > p.w) code |= 8;
  if (p.z < -p.w) code |= 16;
  if (p.z > p.w) code |= 32;
  return code;
}

float PlaneDistance(const Vector4& p, int plane) {
  switch (plane) {
    case 0:
      return p.w + p.x;
    case 1:
      return p.w - p.x;
    case 2:
      return p.w + p.y;
    case 3:
      return p.w - p.y;
    case 4:
      return p.w + p.z;
    default:
      return p.w - p.z;
  }
}

// Mixes before the division by w, where position, texture coordinate and colour are all linear
// along an edge, so one t serves them all.
RasterVertex Lerp(const RasterVertex& a, const RasterVertex& b, float t) {
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  return {{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y),
           mix(a.position.z, b.position.z), mix(a.position.w, b.position.w)},
          {mix(a.uv.x, b.uv.x), mix(a.uv.y, b.uv.y)},
          {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
           mix(a.color.a, b.color.a)}};
}

// One Sutherland-Hodgman step: the part of the polygon on the inner side.
int ClipAgainst(const RasterVertex* in, int count, RasterVertex* out, int plane) {
  // The output must be a separate array with room for one more corner than the input. Corner order
  // is kept, and with it the winding.
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const RasterVertex& current = in[i];
    const RasterVertex& next = in[(i + 1) % count];
    const float d0 = PlaneDistance(current.position, plane);
    const float d1 = PlaneDistance(next.position, plane);
    if (d0 >= 0) out[written++] = current;
    // The distances lie on different sides of zero, so the divisor is not 0: d0 = 3 and d1 = −1
    // give t = 0.75. A corner exactly on the plane can come out twice; a triangle with two equal
    // corners has no area and is dropped later.
    if ((d0 >= 0) != (d1 >= 0)) out[written++] = Lerp(current, next, d0 / (d0 - d1));
  }
  return written;
}

// ---- sampling and blending ----

inline std::uint32_t Div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// The cast cuts toward zero, so negative fractions need one less: −0.25 casts to 0 and returns −1.
// The limits keep the cast defined and leave room for x0 + 1 in Bilinear.
inline int FloorToInt(float x) {
  if (!(x > -1e9f)) x = -1e9f;  // NaN too
  if (x > 1e9f) x = 1e9f;
  const int i = static_cast<int>(x);
  return x < static_cast<float>(i) ? i - 1 : i;
}

constexpr std::uint8_t kWhiteTexel[4] = {255, 255, 255, 255};

// Reads texels at coordinates that may lie outside the texture. It borrows the pixels, which must
// outlive it.
class Sampler {
 public:
  explicit Sampler(const RasterTexture& texture) {
    // Without a usable texture one white texel takes its place, so the fill code needs no special
    // case; clamping leads each coordinate to it.
    if (texture.pixels == nullptr || texture.width < 1 || texture.height < 1) {
      pixels_ = kWhiteTexel;
      width_ = height_ = 1;
      wrap_ = TextureWrapMode::Clamp;
    } else {
      pixels_ = texture.pixels;
      width_ = texture.width;
      height_ = texture.height;
      wrap_ = texture.wrap;
    }
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Coordinates in texels: (0, 0) is the lower-left corner of the texture.
  Color32 Point(float s, float t) const {
    return Texel(Wrap(FloorToInt(s), width_), Wrap(FloorToInt(t), height_));
  }

  Color32 Bilinear(float s, float t) const {
    // Texel centres lie at half coordinates, so half a texel comes off to find the lower-left
    // neighbour. s = 1.25 gives x = 0.75: column 0 with weight 64 and column 1 with 192.
    const float x = s - 0.5f;
    const float y = t - 0.5f;
    const int x0 = FloorToInt(x);
    const int y0 = FloorToInt(y);
    const auto wx =
        static_cast<std::uint32_t>(std::clamp((x - static_cast<float>(x0)) * 256.0f, 0.0f, 256.0f));
    const auto wy =
        static_cast<std::uint32_t>(std::clamp((y - static_cast<float>(y0)) * 256.0f, 0.0f, 256.0f));
    const int xa = Wrap(x0, width_), xb = Wrap(x0 + 1, width_);
    const int ya = Wrap(y0, height_), yb = Wrap(y0 + 1, height_);
    const std::uint8_t* c00 = At(xa, ya);
    const std::uint8_t* c10 = At(xb, ya);
    const std::uint8_t* c01 = At(xa, yb);
    const std::uint8_t* c11 = At(xb, yb);
    std::uint8_t out[4];
    for (int k = 0; k < 4; ++k) {
      const std::uint32_t bottom = c00[k] * (256 - wx) + c10[k] * wx;
      const std::uint32_t top = c01[k] * (256 - wx) + c11[k] * wx;
      // Each pair of weights adds up to 256, so the sum is scaled by 65536, and 32768 makes the
      // shift round.
      out[k] = static_cast<std::uint8_t>((bottom * (256 - wy) + top * wy + 32768) >> 16);
    }
    return {out[0], out[1], out[2], out[3]};
  }

 private:
  const std::uint8_t* At(int x, int y) const {
    return pixels_ + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4;
  }
  Color32 Texel(int x, int y) const {
    const std::uint8_t* p = At(x, y);
    return {p[0], p[1], p[2], p[3]};
  }

  int Wrap(int i, int size) const {
    // A negative i turns huge as unsigned, so a single comparison lets coordinates inside the
    // texture skip the modulo.
    if (static_cast<unsigned>(i) < static_cast<unsigned>(size)) return i;
    switch (wrap_) {
      case TextureWrapMode::Clamp:
        return std::clamp(i, 0, size - 1);
      case TextureWrapMode::Mirror: {
        // Every second copy runs backwards. For size 4 the period is 8: i = 5 gives 7 − 5 = 2, and
        // i = −1 gives m = 7 and so 0.
        const int period = size * 2;
        int m = i % period;
        if (m < 0) m += period;
        return m < size ? m : period - 1 - m;
      }
      case TextureWrapMode::MirrorOnce:
        // Mirrors about zero once, then holds the last texel: for size 4, −1 gives 0, −4 gives 3
        // and −9 gives 3 too.
        return std::min(i < 0 ? -i - 1 : i, size - 1);
      case TextureWrapMode::Repeat:
        break;
    }
    // The remainder takes the sign of i: for size 4, −1 leaves −1, which becomes 3.
    int m = i % size;
    return m < 0 ? m + size : m;
  }

  const std::uint8_t* pixels_;
  int width_;
  int height_;
  TextureWrapMode wrap_;
};

// Div255 rounds, so 255 leaves the other factor unchanged: 255 · 128 = 32640 gives 128.
inline Color32 Modulate(Color32 a, Color32 b) {
  return {
      static_cast<std::uint8_t>(Div255(a.r * b.r)), static_cast<std::uint8_t>(Div255(a.g * b.g)),
      static_cast<std::uint8_t>(Div255(a.b * b.b)), static_cast<std::uint8_t>(Div255(a.a * b.a))};
}

Color32 ApplyEffect(Color32 c, ColorEffect effect) {
  switch (effect) {
    case ColorEffect::Light: {
      // Goes a quarter of the way to 255: 100 becomes 100 + 38 = 138.
      auto lighten = [](std::uint8_t v) { return static_cast<std::uint8_t>(v + ((255 - v) >> 2)); };
      return {lighten(c.r), lighten(c.g), lighten(c.b), c.a};
    }
    case ColorEffect::Dark:
      return {static_cast<std::uint8_t>(c.r >> 1), static_cast<std::uint8_t>(c.g >> 1),
              static_cast<std::uint8_t>(c.b >> 1), c.a};
    case ColorEffect::Gray: {
      // The weights add up to 256, so white stays 255 after the shift.
      const auto gray = static_cast<std::uint8_t>((77 * c.r + 150 * c.g + 29 * c.b) >> 8);
      return {gray, gray, gray, c.a};
    }
    case ColorEffect::None:
      break;
  }
  return c;
}

template <BlendMode kBlend>
inline void Blend(std::uint8_t* dst, Color32 src) {
  if constexpr (kBlend == BlendMode::Opaque) {
    dst[0] = src.r;
    dst[1] = src.g;
    dst[2] = src.b;
    dst[3] = src.a;
  } else if constexpr (kBlend == BlendMode::AlphaBlend) {
    const std::uint32_t a = src.a;
    if (a == 0) return;
    // The two weights add up to 255, which keeps each weighted sum within Div255's range and the
    // new alpha within a byte.
    const std::uint32_t keep = 255 - a;
    dst[0] = static_cast<std::uint8_t>(Div255(src.r * a + dst[0] * keep));
    dst[1] = static_cast<std::uint8_t>(Div255(src.g * a + dst[1] * keep));
    dst[2] = static_cast<std::uint8_t>(Div255(src.b * a + dst[2] * keep));
    dst[3] = static_cast<std::uint8_t>(a + Div255(dst[3] * keep));
  } else if constexpr (kBlend == BlendMode::Additive) {
    // Adds the source scaled by its alpha and stops at 255 instead of wrapping round.
    const std::uint32_t a = src.a;
    dst[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, dst[0] + Div255(src.r * a)));
    dst[1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, dst[1] + Div255(src.g * a)));
    dst[2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, dst[2] + Div255(src.b * a)));
    dst[3] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, dst[3] + a));
  } else {
    // Source alpha does not weight the colour here; it only scales the target's alpha.
    dst[0] = static_cast<std::uint8_t>(Div255(src.r * dst[0]));
    dst[1] = static_cast<std::uint8_t>(Div255(src.g * dst[1]));
    dst[2] = static_cast<std::uint8_t>(Div255(src.b * dst[2]));
    dst[3] = static_cast<std::uint8_t>(Div255(src.a * dst[3]));
  }
}

// ---- spans ----

// Interpolated per pixel: depth, texel coordinates s and t, q (1/w when
// perspective-correct), and the colour.
enum Attribute { kZ, kS, kT, kQ, kR, kG, kB, kA, kAttributeCount };

// One row's run of pixels. The pointers aim at its first pixel, start holds the attributes at that
// pixel's centre, and step is their change per pixel to the right. Only the pointers, count and
// start change from row to row of a triangle.
struct Span {
  std::uint8_t* colors;
  float* depths;
  int count;
  std::array<float, kAttributeCount> start;
  std::array<float, kAttributeCount> step;
  const Sampler* sampler;
  Color32 color;  // when the colour does not vary
  bool modulate;
  bool depthTest;
  bool depthWrite;
  ColorEffect effect;
};

// The negated test sends NaN to 0 as well. 0.5 gives 127.5 + 0.5 = 128.
inline std::uint8_t Channel(float value) {
  if (!(value > 0)) return 0;
  if (value >= 1) return 255;
  return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}

// The flags must match how the attributes were prepared: without kPerspective they must already be
// free of 1/w, as MakeAffine leaves them.
template <bool kPerspective, bool kBilinear, bool kVaryingColor, BlendMode kBlend>
void FillSpan(const Span& span) {
  const Sampler& sampler = *span.sampler;
  for (int i = 0; i < span.count; ++i) {
    const auto fi = static_cast<float>(i);
    // Worked out from the start for each pixel, not summed up, so rounding errors do not build up
    // along the row.
    const float z = span.start[kZ] + span.step[kZ] * fi;
    // Equal depth passes, so the later of two surfaces at the same depth wins. Testing first
    // spares hidden pixels the sampling.
    if (span.depthTest && z > span.depths[i]) continue;
    float s = span.start[kS] + span.step[kS] * fi;
    float t = span.start[kT] + span.step[kT] * fi;
    float w = 1;
    if constexpr (kPerspective) {
      // s/w and 1/w are linear on screen, s is not. Halfway between w = 1, s = 0 and w = 3, s =
      // 12, s/w is 2 and 1/w is 2/3, so w = 1.5 and s = 3, not 6.
      w = 1 / (span.start[kQ] + span.step[kQ] * fi);
      s *= w;
      t *= w;
    }
    Color32 color = kBilinear ? sampler.Bilinear(s, t) : sampler.Point(s, t);
    if constexpr (kVaryingColor) {
      const Color32 vertex{Channel((span.start[kR] + span.step[kR] * fi) * w),
                           Channel((span.start[kG] + span.step[kG] * fi) * w),
                           Channel((span.start[kB] + span.step[kB] * fi) * w),
                           Channel((span.start[kA] + span.step[kA] * fi) * w)};
      color = Modulate(color, vertex);
    } else {
      if (span.modulate) color = Modulate(color, span.color);
    }
    if (span.effect != ColorEffect::None) color = ApplyEffect(color, span.effect);
    Blend<kBlend>(span.colors + static_cast<std::ptrdiff_t>(i) * 4, color);
    if (span.depthWrite) span.depths[i] = z;
  }
}

using SpanFill = void (*)(const Span&);

template <bool kPerspective, bool kBilinear, bool kVaryingColor>
SpanFill SelectBlend(BlendMode blend) {
  switch (blend) {
    case BlendMode::Opaque:
      return &FillSpan<kPerspective, kBilinear, kVaryingColor, BlendMode::Opaque>;
    case BlendMode::AlphaBlend:
      return &FillSpan<kPerspective, kBilinear, kVaryingColor, BlendMode::AlphaBlend>;
    case BlendMode::Additive:
      return &FillSpan<kPerspective, kBilinear, kVaryingColor, BlendMode::Additive>;
    case BlendMode::Multiply:
      break;
  }
  return &FillSpan<kPerspective, kBilinear, kVaryingColor, BlendMode::Multiply>;
}

template <bool kPerspective, bool kBilinear>
SpanFill SelectColor(bool varyingColor, BlendMode blend) {
  return varyingColor ? SelectBlend<kPerspective, kBilinear, true>(blend)
                      : SelectBlend<kPerspective, kBilinear, false>(blend);
}

// Settles the run-time choices once per triangle by picking one of 32 FillSpan versions, so the
// pixel loop does not branch on them.
SpanFill SelectFill(bool perspective, bool bilinear, bool varyingColor, BlendMode blend) {
  if (perspective) {
    return bilinear ? SelectColor<true, true>(varyingColor, blend)
                    : SelectColor<true, false>(varyingColor, blend);
  }
  return bilinear ? SelectColor<false, true>(varyingColor, blend)
                  : SelectColor<false, false>(varyingColor, blend);
}

// ---- triangles ----

std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
  // Correct for positive d only, which the callers ensure. Plain division gives −5 / 2 = −2, where
  // the floor is −3.
  std::int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d;
  return (n % d != 0 && n > 0) ? q + 1 : q;
}

// E(P) = a·x + b·y + c is positive on the inner side of a counter-clockwise
// triangle's edge; pixels exactly on an edge belong to it when it is a left
// or top edge.
struct Edge {
  std::int64_t a, b, c;
  bool topLeft;

  // c needs a and b, so the members must stay declared in this order. From (0, 0) to (256, 0), a =
  // 0, b = 256 and c = 0: E = 256·y is positive above, and the edge is a bottom one, so not
  // topLeft.
  Edge(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb)
      : a(ya - yb), b(xb - xa), c(-(a * xa + b * ya)), topLeft(a > 0 || (a == 0 && b < 0)) {}
};

// The pixel position is taken from the snapped one, so the attribute planes fit the very triangle
// that the edge tests cover.
struct ScreenVertex {
  std::int64_t x, y;  // fixed point
  double sx, sy;      // the same, in pixels
  float attributes[kAttributeCount];
};

// What the triangles of one draw share. clip must lie inside the target, because RasterizeTriangle
// forms pixel pointers from it without another check.
struct Context {
  RenderTarget& target;
  const RasterState& state;
  IntRect clip;
  Sampler sampler;
  bool depthTest;
};

bool ToScreen(const Context& context, const RasterVertex& v, ScreenVertex& out) {
  if (!(v.position.w > kMinimumW)) return false;
  const Rect& viewport = context.state.viewport;
  const float inverseW = 1 / v.position.w;
  // Maps −1..1 to the viewport: with x = 10 and width = 100, a position of 0 lands on 60.
  const float px = viewport.x + (v.position.x * inverseW + 1) * 0.5f * viewport.width;
  const float py = viewport.y + (v.position.y * inverseW + 1) * 0.5f * viewport.height;
  out.x = std::llround(std::clamp(px, -kScreenLimit, kScreenLimit) * kSubpixels);
  out.y = std::llround(std::clamp(py, -kScreenLimit, kScreenLimit) * kSubpixels);
  out.sx = static_cast<double>(out.x) / kSubpixels;
  out.sy = static_cast<double>(out.y) / kSubpixels;
  const auto width = static_cast<float>(context.sampler.Width());
  const auto height = static_cast<float>(context.sampler.Height());
  float* a = out.attributes;
  // Depth runs from 0 at the near plane to 1 at the far one. z/w is already linear on screen, so
  // it needs no correction by w per pixel.
  a[kZ] = std::clamp(v.position.z * inverseW * 0.5f + 0.5f, 0.0f, 1.0f);
  a[kS] = v.uv.x * width * inverseW;
  a[kT] = v.uv.y * height * inverseW;
  a[kQ] = inverseW;
  a[kR] = v.color.r * inverseW;
  a[kG] = v.color.g * inverseW;
  a[kB] = v.color.b * inverseW;
  a[kA] = v.color.a * inverseW;
  return true;
}

// Without perspective, attributes interpolate as they are.
void MakeAffine(ScreenVertex& v) {
  // Undoes the 1/w that ToScreen put in. The loop relies on kZ being the first attribute, since
  // depth must stay as it is.
  const float w = 1 / v.attributes[kQ];
  for (int k = kS; k < kAttributeCount; ++k) v.attributes[k] *= w;
  v.attributes[kQ] = 1;
}

bool SameColor(const RasterVertex& a, const RasterVertex& b) { return a.color == b.color; }

void RasterizeTriangle(Context& context, const RasterVertex& va, const RasterVertex& vb,
                       const RasterVertex& vc) {
  ScreenVertex v[3];
  if (!ToScreen(context, va, v[0]) || !ToScreen(context, vb, v[1]) ||
      !ToScreen(context, vc, v[2])) {
    return;
  }
  // Twice the signed area. Coordinates stay within 2^24 units, so differences fit in 2^25 and each
  // product in 2^50, well inside 64 bits.
  std::int64_t area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
  if (area == 0) return;
  // Clockwise on screen (negative area) faces the camera.
  const CullMode cull = context.state.cull;
  if ((cull == CullMode::Back && area > 0) || (cull == CullMode::Front && area < 0)) return;
  // The edge tests need counter-clockwise corners; swapping the last two turns the triangle round
  // and leaves corner 0 in place.
  if (area < 0) {
    std::swap(v[1], v[2]);
    area = -area;
  }

  const std::int64_t minX = std::min({v[0].x, v[1].x, v[2].x});
  const std::int64_t maxX = std::max({v[0].x, v[1].x, v[2].x});
  const std::int64_t minY = std::min({v[0].y, v[1].y, v[2].y});
  const std::int64_t maxY = std::max({v[0].y, v[1].y, v[2].y});
  const IntRect& clip = context.clip;
  // Takes in only pixels whose centres can be covered. minX = 300 gives (300 − 128) / 256 rounded
  // up, pixel 1 with its centre at 384; maxX = 900 gives pixel 3 with its centre at 896.
  const int x0 =
      static_cast<int>(std::max<std::int64_t>(clip.x, CeilDiv(minX - kHalfPixel, kSubpixels)));
  const int x1 = static_cast<int>(
      std::min<std::int64_t>(clip.Right() - 1, FloorDiv(maxX - kHalfPixel, kSubpixels)));
  const int y0 =
      static_cast<int>(std::max<std::int64_t>(clip.y, CeilDiv(minY - kHalfPixel, kSubpixels)));
  const int y1 = static_cast<int>(
      std::min<std::int64_t>(clip.Top() - 1, FloorDiv(maxY - kHalfPixel, kSubpixels)));
  if (x0 > x1 || y0 > y1) return;

  const Edge edges[3] = {Edge(v[1].x, v[1].y, v[2].x, v[2].y), Edge(v[2].x, v[2].y, v[0].x, v[0].y),
                         Edge(v[0].x, v[0].y, v[1].x, v[1].y)};

  // 1/q is w again. When the three agree to within a millionth, the division per pixel is skipped.
  const float w0 = 1 / v[0].attributes[kQ];
  const bool perspective = std::fabs(1 / v[1].attributes[kQ] - w0) > 1e-6f * w0 ||
                           std::fabs(1 / v[2].attributes[kQ] - w0) > 1e-6f * w0;
  if (!perspective) {
    for (ScreenVertex& corner : v) MakeAffine(corner);
  }
  const bool varyingColor = !SameColor(va, vb) || !SameColor(va, vc);

  // Attribute planes: value = at0 + dx·(x − x0) + dy·(y − y0), from corner 0.
  const double dx1 = v[1].sx - v[0].sx, dy1 = v[1].sy - v[0].sy;
  const double dx2 = v[2].sx - v[0].sx, dy2 = v[2].sy - v[0].sy;
  // The divisor cannot be 0: snapped positions are exact in double, so it is the integer area,
  // checked above, divided by 65536.
  const double inverseArea = 1 / (dx1 * dy2 - dx2 * dy1);
  std::array<double, kAttributeCount> ddx{}, ddy{};
  for (int k = 0; k < kAttributeCount; ++k) {
    const double d1 = static_cast<double>(v[1].attributes[k]) - v[0].attributes[k];
    const double d2 = static_cast<double>(v[2].attributes[k]) - v[0].attributes[k];
    ddx[k] = (d1 * dy2 - d2 * dy1) * inverseArea;
    ddy[k] = (d2 * dx1 - d1 * dx2) * inverseArea;
  }

  const RasterState& state = context.state;
  Span span{};
  span.sampler = &context.sampler;
  span.color = Color32::From(va.color);
  span.modulate = span.color != Color32{255, 255, 255, 255};
  span.depthTest = context.depthTest;
  span.depthWrite = state.depthWrite;
  span.effect = state.effect;
  for (int k = 0; k < kAttributeCount; ++k) span.step[k] = static_cast<float>(ddx[k]);
  // The single white texel reads the same either way, so an untextured draw takes the cheaper
  // point sampling.
  const SpanFill fill =
      SelectFill(perspective, state.texture.filter != FilterMode::Point && state.texture.pixels,
                 varyingColor, state.blend);

  RenderTarget& target = context.target;
  const std::int64_t firstCentreX = static_cast<std::int64_t>(x0) * kSubpixels + kHalfPixel;
  const int columns = x1 - x0 + 1;
  for (int y = y0; y <= y1; ++y) {
    const std::int64_t centreY = static_cast<std::int64_t>(y) * kSubpixels + kHalfPixel;
    std::int64_t first = 0;
    std::int64_t end = columns;
    for (const Edge& edge : edges) {
      // E at the first column's centre. E is a whole number, so adding 1 on top-left edges turns E
      // ≥ 0 into the strict test f0 > 0 used for the other edges.
      const std::int64_t f0 =
          edge.a * firstCentreX + edge.b * centreY + edge.c + (edge.topLeft ? 1 : 0);
      const std::int64_t slope = edge.a * kSubpixels;
      // E grows to the right, so this edge limits the start. f0 = −512 with slope 256 gives 3, as
      // column 2 is exactly 0 and fails.
      if (slope > 0) {
        first = std::max(first, FloorDiv(-f0, slope) + 1);
      } else if (slope < 0) {
        // E shrinks to the right, so this edge limits the end, which is exclusive: f0 = 512 with
        // slope −256 gives 2 and keeps columns 0 and 1.
        end = std::min(end, CeilDiv(f0, -slope));
      } else if (f0 <= 0) {
        // A horizontal edge takes or leaves the row as a whole.
        end = 0;
      }
    }
    if (first >= end) continue;
    const int startX = x0 + static_cast<int>(first);
    // Offsets from corner 0 to the first covered centre. Each row starts afresh from the planes in
    // double, so no error builds up down the triangle.
    const double px = startX + 0.5 - v[0].sx;
    const double py = y + 0.5 - v[0].sy;
    for (int k = 0; k < kAttributeCount; ++k) {
      span.start[k] = static_cast<float>(v[0].attributes[k] + ddx[k] * px + ddy[k] * py);
    }
    const std::size_t at =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(target.Width()) + startX;
    span.colors = target.Colors() + at * 4;
    span.depths = target.Depths() + at;
    span.count = static_cast<int>(end - first);
    fill(span);
  }
}

void DrawClipped(Context& context, const RasterVertex* corners[3], unsigned planes) {
  // The two buffers swap roles after each plane, since ClipAgainst cannot work in place.
  RasterVertex buffers[2][kMaxClippedCorners];
  for (int i = 0; i < 3; ++i) buffers[0][i] = *corners[i];
  int count = 3;
  int current = 0;
  for (int plane = 0; plane < kPlaneCount && count >= 3; ++plane) {
    // New corners lie between old ones, so a plane that no corner was beyond needs no clipping
    // later either.
    if ((planes & (1u << plane)) == 0) continue;
    count = ClipAgainst(buffers[current], count, buffers[1 - current], plane);
    current = 1 - current;
  }
  const RasterVertex* polygon = buffers[current];
  // Clipping leaves the polygon convex, so a fan from corner 0 covers it: five corners give 0-1-2,
  // 0-2-3 and 0-3-4.
  for (int i = 1; i + 1 < count; ++i) {
    RasterizeTriangle(context, polygon[0], polygon[i], polygon[i + 1]);
  }
}

}  // namespace

void Rasterizer::DrawTriangles(RenderTarget& target, const RasterState& state,
                               std::span<const RasterVertex> vertices,
                               std::span<const std::uint32_t> indices) {
  const IntRect clip = state.clip.Intersect(target.Area());
  if (clip.Empty() || indices.size() < 3) return;
  // The test is left out while the depth buffer is still clear and this draw writes no depth, as
  // then every pixel would pass. A draw that writes depth must test, since its own triangles can
  // hide one another.
  Context context{target, state, clip, Sampler(state.texture),
                  state.depthTest && (target.DepthWritten() || state.depthWrite)};
  if (state.depthWrite) target.MarkDepthWritten();
  // Vertices are coded once up front because triangles can share them.
  outcodes_.resize(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) outcodes_[i] = Outcode(vertices[i].position);
  // One or two indices left over at the end are ignored.
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) continue;
    const std::uint8_t c0 = outcodes_[i0], c1 = outcodes_[i1], c2 = outcodes_[i2];
    // A bit common to all three codes means the whole triangle lies beyond one plane. Codes 1, 2
    // and 0 share none, so that triangle is clipped against planes 0 and 1.
    if (((c0 | c1 | c2) & kNotFinite) != 0 || (c0 & c1 & c2) != 0) continue;
    if ((c0 | c1 | c2) == 0) {
      RasterizeTriangle(context, vertices[i0], vertices[i1], vertices[i2]);
    } else {
      const RasterVertex* corners[3] = {&vertices[i0], &vertices[i1], &vertices[i2]};
      DrawClipped(context, corners, c0 | c1 | c2);
    }
  }
}

}  // namespace engine
