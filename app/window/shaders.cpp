/*
 * Builds the GL programs for meshes and sprites from GLSL text, in two phases. The start functions
 * join the version header, a define and a shared body, ask for the compiles and the link, and hand
 * back the GL names without reading any status. finishProgram reads the link status, which may
 * wait for the driver, and yields either a usable program or 0 with an error text. A started
 * program has to pass through finishProgram once, because its two shader objects are let go there.
 * Variants are chosen by the preprocessor, so a surface kind or sprite mode is a program of its
 * own. A GL context must be current throughout.
 */
#include "app/window/shaders.h"

namespace fp::shader {

namespace {

// The first of the three strings compile passes on: GLSL wants its version directive ahead of
// everything but comments and white space, so defines can only come after it. The macro's text has
// to end in a line break, or a define would run on into the directive.
const char* kHeader = FP_GLSL_VERSION;

// Lighting is worked out per vertex (the shapes are simple and software renderers are short of
// fragment time); the fragment stage only adds the moving stripes.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iExtra;
layout(location = 9) in vec4 iSpec;
layout(location = 10) in vec4 iStripe;
uniform mat4 uViewProj;
uniform vec3 uSun;
uniform vec3 uCamPos;
uniform vec3 uSky;
out vec3 vLit;
out vec3 vStripeLit;
out vec2 vUv;
out vec4 vExtra;
out float vAlpha;
out float vStripes;
out vec3 vWorld;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    mat3 r = mat3(m);
    vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2])) + vec3(1e-8);
    vec3 n = normalize(r * (aNormal / s2));
    vec3 toCam = normalize(uCamPos - w.xyz);
    if (dot(n, toCam) < 0.0) n = -n;
    float ndl = dot(n, uSun);
    float wrap = clamp(ndl * 0.5 + 0.5, 0.0, 1.0);
    float diffuse = wrap * wrap;
    float hemi = 0.5 + 0.5 * n.y;
    float light = 0.30 + 0.22 * hemi + 0.62 * diffuse;
    vec3 col = iColor.rgb * light;
    vec3 stripe = iStripe.rgb * light;
    // A soft rim of sky light keeps figures readable against sand and water.
    float rim = 1.0 - clamp(dot(n, toCam), 0.0, 1.0);
    // (Only on faces turned sideways: level ground seen at a grazing angle keeps its colour.)
    vec3 added = vec3(1.0, 0.97, 0.88) * (0.32 * rim * rim * rim * (1.0 - abs(n.y)));
    vec3 h = normalize(uSun + toCam);
    vec3 specTint = iSpec.w > 0.5 ? iSpec.rgb : vec3(0.15);
    float p1 = max(dot(n, h), 0.0);
    float p2 = p1 * p1;
    float p4 = p2 * p2;
    float p8 = p4 * p4;
    added += specTint * (p8 * p8 * p8) * step(0.0, ndl);  // the 24th power, without pow()
    float dist = length(uCamPos - w.xyz);
    float fog = clamp((dist - 60.0) / 140.0, 0.0, 0.7);
    vLit = mix(col + added, uSky, fog);
    vStripeLit = mix(stripe + added, uSky, fog);
    vStripes = iStripe.a;
    vUv = aUv;
    vExtra = iExtra;
    vAlpha = iColor.a;
    vWorld = w.xyz;
    gl_Position = uViewProj * w;
}
)";

// Three programs share this source, so that plain surfaces (most of the screen) pay for no more
// than their colour: PAINTED adds the bands, WATER the water.
// vExtra.z: 0 plain, 1 moving stripes, 2 water on a rectangle, 3 water on a disc, 4 water
// flowing along a chute (uv.y runs down it). Water is a few sines of the world position moving
// with time and the flow, with glints on their crests and a light band along the edge.
const char* kMeshFragment = R"(
precision highp float;
in vec3 vLit;
in vec3 vStripeLit;
in vec2 vUv;
in vec4 vExtra;
in float vAlpha;
in float vStripes;
in vec3 vWorld;
uniform float uTime;
out vec4 outColor;
void main() {
    vec3 col = vLit;
#ifdef PAINTED
    // Painted bands: so many round the first texture coordinate (along the second when negative).
    if (vStripes != 0.0) {
        float c = vStripes > 0.0 ? vUv.x * vStripes : -vUv.y * vStripes;
        float band = abs(fract(c) - 0.5) * 2.0;
        float aa = max(fwidth(c) * 2.0, 1e-3);
        col = mix(col, vStripeLit, smoothstep(0.5 - aa, 0.5 + aa, band));
    }
    float mode = vExtra.z;
    if (mode > 0.5 && mode < 1.5) {
        vec2 off = vExtra.xy;
        float c = abs(off.x) >= abs(off.y) ? vUv.x + off.x : vUv.y + off.y;
        float band = smoothstep(0.35, 0.5, abs(fract(c * 4.0) - 0.5) * 2.0);
        col *= mix(0.8, 1.12, band);
    }
#endif
#ifdef WATER
    // Triangle waves rather than sines: the software renderer pays dearly for each sine.
    float mode = vExtra.z;
    {
        vec2 p = vWorld.xz;
        float t = uTime;
        vec2 flow = vExtra.xy * t;
        float w;
        float edge;
        if (mode < 3.5) {
            vec2 q = vec2(p.x * 0.31 + t * 0.21 - flow.x, p.y * 0.26 - t * 0.17 - flow.y);
            vec2 q2 = vec2((p.x - p.y) * 0.5 + t * 0.37, (p.x + p.y) * 0.43 - t * 0.29);
            vec2 a = abs(fract(q) - 0.5) + abs(fract(q2) - 0.5);
            w = (a.x + a.y) * 2.4 - 2.4;
            vec2 d = min(vUv, 1.0 - vUv);
            edge = mode < 2.5 ? min(d.x, d.y) : 0.5 - length(vUv - 0.5);
        } else {
            float v = vUv.y * 0.5 - t * 0.4 * (1.0 + abs(vExtra.y));
            vec2 a = abs(fract(vec2(v + vUv.x * 0.8, v * 1.6 - vUv.x * 0.6)) - 0.5);
            w = (a.x + a.y) * 4.8 - 2.4;
            edge = min(vUv.x, 1.0 - vUv.x) * 0.5;
        }
        col *= 0.94 + 0.05 * w;
        col = mix(col, vec3(0.92, 0.98, 1.0), clamp(w - 1.6, 0.0, 0.8) * 0.7);
        col = mix(vec3(0.82, 0.96, 1.0), col, clamp((edge - 0.015) * 22.0, 0.0, 1.0));
    }
#endif
    outColor = vec4(col, vAlpha);
}
)";

const char* kSpriteVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iCenter;
layout(location = 2) in vec3 iAxisX;
layout(location = 3) in vec3 iAxisY;
layout(location = 4) in vec4 iColor;
layout(location = 5) in vec4 iUv;
layout(location = 6) in vec4 iParams;
uniform mat4 uViewProj;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vParams;
void main() {
    vec3 p = iCenter + aCorner.x * iAxisX + aCorner.y * iAxisY;
    vLocal = aCorner;
    vec2 t = aCorner * 0.5 + 0.5;
    vUv = vec2(mix(iUv.x, iUv.z, t.x), mix(iUv.w, iUv.y, t.y));
    vColor = iColor;
    vParams = iParams;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Modes: 0 text, 1 soft disc, 2 rectangle, 3 radial fill, 4 ring, 5 fill from the left, 6 disc,
// 7 triangle pointing up, 8 rounded rectangle, 9 a letter's ink (see sprite.h). One program per mode (MODE is
// defined before the body): the software renderer runs every side of a branch for every pixel,
// so one program holding all modes would make each pixel pay for all of them.
const char* kSpriteFragment = R"(
precision highp float;
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vParams;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
    float a = 1.0;
    float r = length(vLocal);
    float aa = max(fwidth(r), 1e-4);
#if MODE == 0
    a = texture(uAtlas, vUv).r;
#elif MODE == 1
    a = clamp(1.0 - r, 0.0, 1.0);
    a = a * a * (3.0 - 2.0 * a);
#elif MODE == 2
    vec2 e = 1.0 - abs(vLocal);
    vec2 w = max(fwidth(vLocal), vec2(1e-4));
    a = clamp(min(e.x / w.x, e.y / w.y), 0.0, 1.0);
#elif MODE == 3
    float ang = atan(vLocal.x, vLocal.y) / 6.2831853;
    if (ang < 0.0) ang += 1.0;
    if (ang > vParams.y) discard;
    a = clamp((1.0 - r) / aa, 0.0, 1.0);
#elif MODE == 4
    float th = vParams.z > 0.0 ? vParams.z : 0.15;
    a = clamp((1.0 - r) / aa, 0.0, 1.0) * clamp((r - (1.0 - th)) / aa, 0.0, 1.0);
#elif MODE == 5
    if (vLocal.x * 0.5 + 0.5 > vParams.y) discard;
    vec2 e = 1.0 - abs(vLocal);
    vec2 w = max(fwidth(vLocal), vec2(1e-4));
    a = clamp(min(e.x / w.x, e.y / w.y), 0.0, 1.0);
#elif MODE == 6
    a = clamp((1.0 - r) / aa, 0.0, 1.0);
#elif MODE == 7
    vec2 q = vLocal;
    float d = min(q.y + 1.0, min(2.0 * q.x - q.y + 1.0, -2.0 * q.x - q.y + 1.0) * 0.4472136);
    a = clamp(d / max(fwidth(d), 1e-4), 0.0, 1.0);
#elif MODE == 9
    // The outline from the atlas's second channel and the shadow, the letter moved, from the
    // first: two layers of one colour, combined as they would be blended one over the other.
    float outline = texture(uAtlas, vUv).g;
    float shade = texture(uAtlas, vUv - vParams.zw).r;
    a = 1.0 - (1.0 - vColor.a * outline) * (1.0 - 0.5 * vColor.a * shade);
    if (a <= 0.003) discard;
    outColor = vec4(vColor.rgb, a);
    return;
#else
    vec2 h = vParams.zw;
    vec2 q = abs(vLocal) * h - h + vec2(vParams.y);
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - vParams.y;
    float w = max(fwidth(d), 1e-4);
    a = clamp(0.5 - d / w, 0.0, 1.0);
    if (vUv.x > 0.0) a *= clamp(0.5 + (d + vUv.x) / w, 0.0, 1.0);  // a frame vUv.x wide
#endif
    a *= vColor.a;
    if (a <= 0.003) discard;
    outColor = vec4(vColor.rgb, a);
}
)";

// Asks for a compile and returns at once. The status is left unread, since reading it can hold the
// caller until the driver is done; compileLog reads it later, and only when a link has failed.
GLuint compile(GLenum kind, const char* body, const char* defines = "") {
    const GLuint s = glCreateShader(kind);
    const char* parts[3] = {kHeader, defines, body};
    // The null length array tells GL that the strings end at their null characters. GL copies the
    // text during this call, so the caller's strings need not live any longer.
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    return s;
}

// Only the fragment stage receives the defines; the variants of a family share one vertex source
// and with it the fixed attribute locations, so one instance layout fits them all. The vertex
// shader is still compiled anew for each program, which lets finishProgram dispose of a
// PendingProgram without regard to the others.
PendingProgram start(const char* vs, const char* fs, const char* defines = "") {
    PendingProgram p;
    p.vertex = compile(GL_VERTEX_SHADER, vs);
    p.fragment = compile(GL_FRAGMENT_SHADER, fs, defines);
    p.program = glCreateProgram();
    glAttachShader(p.program, p.vertex);
    glAttachShader(p.program, p.fragment);
    // Linking straight after asking for the compiles is allowed: a shader that did not compile
    // makes the link fail, so the link status alone later tells whether all three steps worked.
    glLinkProgram(p.program);
    return p;
}

// What a shader that did not compile says, or "" when it compiled.
std::string compileLog(GLuint shader) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    // GL cuts a longer log to fit and ends it with a null character. The buffer starts out empty,
    // so a driver that gives no reason leads to "", and finishProgram then goes on to the next
    // log.
    char log[2048] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    return log;
}

}  // namespace

// The kind is the index into the table, so the strings must stay in the order of MeshKind's
// values: kWater, 2, picks the WATER define. PAINTED and WATER cannot be defined together, because
// both blocks of the fragment shader declare `mode` in the same scope. Each define ends in a line
// break, as the body is joined on directly.
PendingProgram startMeshProgram(MeshKind kind) {
    const char* defines[kMeshKinds] = {"", "#define PAINTED 1\n", "#define WATER 1\n"};
    return start(kMeshVertex, kMeshFragment, defines[kind]);
}

// Mode 3 puts "#define MODE 3" ahead of the body. Modes 0 to 7 and 9 have branches of their own; 8
// is the final #else, so a number without a branch would also draw rounded rectangles.
PendingProgram startSpriteProgram(int mode) {
    const std::string define = "#define MODE " + std::to_string(mode) + "\n";
    return start(kSpriteVertex, kSpriteFragment, define.c_str());
}

// Takes over all three GL objects: the shaders are let go either way, and the program goes to the
// caller or is deleted. `error` is written only on failure, so after a success it still holds
// whatever it held before.
GLuint finishProgram(PendingProgram pending, std::string& error) {
    GLint ok = 0;
    glGetProgramiv(pending.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // The compile logs come before the link log because a link that failed over a broken
        // shader often says little more than that. `log` stays in scope through the whole chain,
        // so the second test can assign to it.
        if (std::string log = compileLog(pending.vertex); !log.empty()) error = "shader: " + log;
        else if (log = compileLog(pending.fragment); !log.empty()) error = "shader: " + log;
        else {
            char text[2048] = "";
            glGetProgramInfoLog(pending.program, sizeof text, nullptr, text);
            error = std::string("shader link: ") + text;
        }
    }
    // A shader still attached to a program is only marked for deletion and goes when that program
    // does, so the linked program is not harmed.
    glDeleteShader(pending.vertex);
    glDeleteShader(pending.fragment);
    if (ok) return pending.program;
    // This also frees the two shaders marked above. GL never gives a program the name 0, so the
    // caller can test for it.
    glDeleteProgram(pending.program);
    return 0;
}

}  // namespace fp::shader
