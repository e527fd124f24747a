#version 440

// A page curling away over the spread. The turning page (pageRect) rolls round a cylinder of
// `radius` whose axis sweeps along `angle` as `time` goes from 0 to 1: at 0 nothing has moved
// (the spread as it is, `source`), at 1 the page has gone (the target spread, `target`). Where
// the page is lifted the target shows, with a shadow along the roll; the rolled part and the
// part folded over show the back of the page (`backside`, already mirrored), and the part of
// the roll seen from inside its front. Coordinates are the overlay's, y downwards; `angle` is
// measured with y upwards (pi: the curl moves to the left).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
    float angle;
    float radius;
    float shadowSize;
    float shadowAmount;
    vec2 viewSize;
    vec4 pageRect;
};

layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D target;
layout(binding = 3) uniform sampler2D backside;

const float PI = 3.14159265358979;

bool onPage(vec2 q)
{
    return q.x >= pageRect.x && q.y >= pageRect.y && q.x <= pageRect.x + pageRect.z && q.y <= pageRect.y + pageRect.w;
}

vec4 sampleAt(sampler2D image, vec2 q)
{
    return texture(image, clamp(q / viewSize, vec2(0.0), vec2(1.0)));
}

void main()
{
    vec2 p = qt_TexCoord0 * viewSize;
    vec2 dir = vec2(cos(angle), -sin(angle));
    float s = dot(p, dir);

    vec2 c0 = pageRect.xy;
    vec2 c1 = pageRect.xy + vec2(pageRect.z, 0.0);
    vec2 c2 = pageRect.xy + vec2(0.0, pageRect.w);
    vec2 c3 = pageRect.xy + pageRect.zw;
    float uMin = min(min(dot(c0, dir), dot(c1, dir)), min(dot(c2, dir), dot(c3, dir)));
    float viewMax = max(max(0.0, dot(vec2(viewSize.x, 0.0), dir)), max(dot(vec2(0.0, viewSize.y), dir), dot(viewSize, dir)));
    // The axis: at the grabbed edge at 0, past the far side of the view (roll included) at 1.
    float c = mix(uMin, viewMax + radius, time);
    float fade = clamp((1.0 - time) * 4.0, 0.0, 1.0);

    // The part folded over lies flat on top of the roll, ahead of the axis.
    if (s > c) {
        float u = 2.0 * c - s - PI * radius;
        vec2 q = p + (u - s) * dir;
        if (onPage(q)) {
            vec4 back = sampleAt(backside, q);
            fragColor = vec4(back.rgb * 0.94 + 0.04, 1.0) * qt_Opacity;
            return;
        }
    }
    // The upper half of the roll, seen from outside: the back of the page.
    if (s >= c - radius && s <= c) {
        float phi = PI - asin(clamp((c - s) / radius, 0.0, 1.0));
        float u = c - radius * phi;
        vec2 q = p + (u - s) * dir;
        if (onPage(q)) {
            float light = 0.78 + 0.22 * sin(phi);
            vec4 back = sampleAt(backside, q);
            fragColor = vec4((back.rgb * 0.94 + 0.04) * light, 1.0) * qt_Opacity;
            return;
        }
        // Where the page ends before the top of the roll its rising part shows from inside.
        float rise = asin(clamp((c - s) / radius, 0.0, 1.0));
        float u2 = c - radius * rise;
        vec2 q2 = p + (u2 - s) * dir;
        if (rise > 0.0 && onPage(q2)) {
            vec4 front = sampleAt(source, q2);
            fragColor = vec4(front.rgb * (1.0 - 0.35 * sin(rise)), 1.0) * qt_Opacity;
            return;
        }
    }
    if (s >= c || !onPage(p)) {
        // Flat and untouched: the spread as it is, shadowed beyond the edge of the folded part.
        vec4 front = sampleAt(source, p);
        float edge = 2.0 * c - PI * radius - uMin;
        float shade = 0.0;
        if (edge > c && s > edge && s < edge + shadowSize * 0.5)
            shade = shadowAmount * 0.5 * (1.0 - (s - edge) / (shadowSize * 0.5)) * fade;
        fragColor = vec4(front.rgb * (1.0 - shade), 1.0) * qt_Opacity;
        return;
    }
    // Lifted: the target, shadowed along the roll.
    vec4 next = sampleAt(target, p);
    float shade = 0.0;
    float rollBack = c - radius;
    if (s < rollBack && s > rollBack - shadowSize)
        shade = shadowAmount * (1.0 - (rollBack - s) / shadowSize) * fade;
    else if (s >= rollBack)
        shade = shadowAmount * fade;
    fragColor = vec4(next.rgb * (1.0 - shade), 1.0) * qt_Opacity;
}
