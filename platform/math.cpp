/*
 * Moves points and rotations in bounded steps, and converts rotations between axis and angle,
 * Euler degrees, a facing direction and quaternions. The three Euler turns are multiplied in one
 * fixed order that eulerAngles undoes, so the two functions must change together. rotateToward
 * measures the turn with angleBetween and makes it with slerp, and both take q and -q as the same
 * rotation.
 */
#include "platform/math.h"

namespace fp {

Vec3 moveToward(Vec3 current, Vec3 target, float maxStep) {
    Vec3 d = target - current;
    float len = d.length();
    if (len <= maxStep || len < 1e-9f) return target;
    return current + d * (maxStep / len);
}

// About an axis already of unit length.
static Quat unitAxisAngle(Vec3 n, float deg) {
    float half = deg * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::axisAngle(Vec3 axis, float deg) { return unitAxisAngle(axis.normalized(), deg); }

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // z first, then x, then y: q = qy * qx * qz. The axes are exact unit vectors (normalising
    // them gives them back unchanged).
    return unitAxisAngle(Vec3::up(), yDeg) * unitAxisAngle(Vec3::right(), xDeg) * unitAxisAngle(Vec3::forward(), zDeg);
}

// fmod keeps the sign, so -90 needs the added 360 to become 270. Results within 1e-4 of 360 become
// 0, because a tiny negative angle plus 360 can round to 360 itself, outside the promised range.
static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0;
    return r;
}

Vec3 Quat::eulerAngles() const {
    // Inverse of q = qy * qx * qz.
    Quat q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // Within about 0.8 degrees of straight up or down, y and z turn about nearly the same line, so
    // z is reported as 0 and y carries the whole turn.
    if (std::fabs(sinX) > 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRadToDeg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRadToDeg;
    }
    return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.lengthSquared() < 1e-12f) return identity();
    Vec3 r = cross(up, f).normalized();
    if (r.lengthSquared() < 1e-12f) {
        // Looking straight up or down: any right that is perpendicular will do.
        r = cross(Vec3::forward(), f).normalized();
        if (r.lengthSquared() < 1e-12f) r = Vec3::right();
    }
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // The divisor s is four times the component taken from the square root, and the branch picks
    // one well away from zero. A half turn about y has the diagonal -1, 1, -1, so the m11 branch
    // gives s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float angleBetween(Quat a, Quat b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // Rounding can carry the dot product of equal rotations past 1, where acos gives NaN.
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(theta) is too close to zero to divide by here; over so small an arc a normalised lerp is
    // nearly the same.
    if (d > 0.9995f) {
        Quat r{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)};
        return r.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat rotateToward(Quat current, Quat target, float maxDeg) {
    float angle = angleBetween(current, target);
    if (angle <= maxDeg || angle < 1e-4f) return target;
    // With 90 degrees to go and maxDeg 30, t is 1/3.
    return slerp(current, target, maxDeg / angle);
}

}  // namespace fp
