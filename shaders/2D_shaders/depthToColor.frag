// Packs the depth texture's value d (in [0, 1]) into four bytes so that
// r/255 * 2^-24 + g/255 * 2^-16 + b/255 * 2^-8 + a/255 gives d back:
// a holds the integer part of 255 d, b, g and r its fraction in base 256.
// The quad covers the target exactly, so each pixel reads its own texel.
in vec2 texCoord;

uniform sampler2D tex;

out vec4 fragColor;

void main() {
    float d = clamp(texelFetch(tex, ivec2(gl_FragCoord.xy), 0).r, 0.0, 1.0);
    float x = d * 255.0;
    float a = floor(x);
    float f = (x - a) * 256.0;
    float b = floor(f);
    f = (f - b) * 256.0;
    float g = floor(f);
    f = (f - g) * 256.0;
    float r = floor(f);
    fragColor = vec4(r, g, b, a) / 255.0;
}
