#version 440

// One video picture: NV12 or P010 planes, or Y, Cb and Cr planes apart (PLANAR), converted by a
// matrix (standard range) or through the tone-mapping table (HDR, TONE_MAP), or a BGRA picture
// as it is (BGRA); then, with FILTERS,
// the player's colour filters. Each combination is a shader of its own, so that no pixel pays
// for a path it does not take (llvmpipe runs both sides of a branch).
layout(location = 0) in vec2 texCoord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    mat4 colourMatrix; // columns: y, cb, cr, offset → R'G'B'
    vec4 filterA;      // brightness, contrast, saturation, gamma
    vec4 filterB;      // cos(hue), sin(hue), filters on, opacity
    vec4 params;       // mode (0 matrix, 1 table, 2 BGRA), code scale, table size
};

layout(binding = 1) uniform sampler2D lumaTexture;
layout(binding = 2) uniform sampler2D chromaTexture;
layout(binding = 3) uniform sampler2D toneMapTexture;
#if defined(PLANAR)
layout(binding = 4) uniform sampler2D crTexture;
#endif

// The table is a 3D lookup stored as its Cr slices side by side; the hardware interpolates
// within a slice, the shader between two slices.
vec3 toneMap(vec3 ycc)
{
    float n = params.z;
    vec3 p = clamp(ycc, 0.0, 1.0) * (n - 1.0);
    float z0 = floor(p.z);
    float z1 = min(z0 + 1.0, n - 1.0);
    float v = (p.y + 0.5) / n;
    vec3 a = texture(toneMapTexture, vec2((z0 * n + p.x + 0.5) / (n * n), v)).rgb;
    vec3 b = texture(toneMapTexture, vec2((z1 * n + p.x + 0.5) / (n * n), v)).rgb;
    return mix(a, b, p.z - z0);
}

vec3 filtered(vec3 c)
{
    // Colour controls: saturation around the luma, brightness added, contrast around mid grey.
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(luma), c, filterA.z);
    c = c + filterA.x;
    c = (c - 0.5) * filterA.y + 0.5;
    // Hue: a rotation of the chroma around the grey axis.
    float k = 0.57735027;
    vec3 axis = vec3(k, k, k);
    c = c * filterB.x + cross(axis, c) * filterB.y + axis * dot(axis, c) * (1.0 - filterB.x);
    // Gamma.
    c = pow(max(c, vec3(0.0)), vec3(filterA.w));
    return c;
}

void main()
{
#if defined(BGRA)
    vec4 colour = texture(lumaTexture, texCoord);
#else
#if defined(PLANAR)
    vec3 ycc = vec3(texture(lumaTexture, texCoord).r, texture(chromaTexture, texCoord).r, texture(crTexture, texCoord).r)
        * params.y;
#else
    vec3 ycc = vec3(texture(lumaTexture, texCoord).r, texture(chromaTexture, texCoord).rg) * params.y;
#endif
#if defined(TONE_MAP)
    vec3 rgb = toneMap(ycc);
#else
    vec3 rgb = (colourMatrix * vec4(ycc, 1.0)).rgb;
#endif
    vec4 colour = vec4(clamp(rgb, 0.0, 1.0), 1.0);
#endif
#if defined(FILTERS)
    vec3 straight = colour.a > 0.0 ? colour.rgb / colour.a : vec3(0.0);
    colour.rgb = clamp(filtered(straight), 0.0, 1.0) * colour.a;
#endif
    fragColor = colour * filterB.w;
}
