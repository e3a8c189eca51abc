#include "platform/physics_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fp::phys {
namespace {

// Exact distances of the common simple pairs (negative: overlapping), without the general
// convex machinery. Spheres and capsules are points and segments with a radius.
struct Rounded {
    btVector3 a, b;  // segment ends (equal for a sphere)
    btScalar radius;
};

bool roundedOf(const btCollisionObject& o, Rounded& out) {
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& t = o.getWorldTransform();
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        out = {t.getOrigin(), t.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius()};
        return true;
    }
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        auto* c = static_cast<const btCapsuleShape*>(shape);
        btVector3 up = t.getBasis().getColumn(1) * c->getHalfHeight();
        out = {t.getOrigin() - up, t.getOrigin() + up, c->getRadius()};
        return true;
    }
    return false;
}

// Closest points of segments p1-q1 and p2-q2: the squared distance.
btScalar segmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
    btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    btScalar s = 0, t = 0;
    const btScalar eps = 1e-12f;
    if (a <= eps && e <= eps) return r.length2();
    if (a <= eps) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        btScalar c = d1.dot(r);
        if (e <= eps) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > eps ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// A sphere against a box: outside, the distance from the box; inside, minus the way out.
btScalar sphereBoxDistance(const btVector3& centre, btScalar radius, const btCollisionObject& box) {
    auto* shape = static_cast<const btBoxShape*>(box.getCollisionShape());
    btVector3 h = shape->getHalfExtentsWithMargin();
    btVector3 local = box.getWorldTransform().invXform(centre);
    btVector3 q(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()), btClamped(local.z(), -h.z(), h.z()));
    btScalar outside = (local - q).length();
    if (outside > 0) return outside - radius;
    btScalar in = std::min({h.x() - btFabs(local.x()), h.y() - btFabs(local.y()), h.z() - btFabs(local.z())});
    return -in - radius;
}

// Boxes and capsules as the general convex test sees them: a box is its core (the half extents
// less its margin) grown by the margin, so its edges and corners are rounded; a capsule is its
// segment grown by its radius. Where their distance is certain to fall on the same side of every
// threshold as the general test's answer, it is worked out here; otherwise the general test runs.
struct CoreBox {
    btMatrix3x3 basis;
    btVector3 origin;
    double h[3];
    double margin;
};

CoreBox coreBoxOf(const btCollisionObject& o) {
    auto* shape = static_cast<const btBoxShape*>(o.getCollisionShape());
    btVector3 h = shape->getHalfExtentsWithoutMargin();
    return {o.getWorldTransform().getBasis(), o.getWorldTransform().getOrigin(), {h.x(), h.y(), h.z()}, shape->getMargin()};
}

// A point in the box's own frame, in double.
void toBoxFrame(const CoreBox& box, const double p[3], double out[3]) {
    double d[3] = {p[0] - box.origin.x(), p[1] - box.origin.y(), p[2] - box.origin.z()};
    for (int i = 0; i < 3; ++i) {
        btVector3 axis = box.basis.getColumn(i);
        out[i] = axis.x() * d[0] + axis.y() * d[1] + axis.z() * d[2];
    }
}

void toBoxFrame(const CoreBox& box, const btVector3& p, double out[3]) {
    const double q[3] = {p.x(), p.y(), p.z()};
    toBoxFrame(box, q, out);
}

// Distance from the segment p0-p1 to the core box. The squared distance along the segment is
// convex and quadratic between the points where a coordinate crosses a face plane: each piece is
// minimised exactly.
double segmentCoreDistance(const CoreBox& box, const btVector3& p0, const btVector3& p1) {
    double q[3], e[3], d[3];
    toBoxFrame(box, p0, q);
    toBoxFrame(box, p1, e);
    for (int i = 0; i < 3; ++i) d[i] = e[i] - q[i];
    double cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (double face : {-box.h[i], box.h[i]}) {
            double t = (face - q[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    for (int i = 2; i < n; ++i)  // at most six: a few swaps
        for (int j = i; j > 1 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    cuts[n++] = 1;
    double best = std::numeric_limits<double>::max();
    for (int k = 0; k + 1 < n; ++k) {
        double t0 = cuts[k], t1 = cuts[k + 1], mid = 0.5 * (t0 + t1);
        // On this piece each coordinate stays beyond one face, or between the two.
        double qa = 0, qb = 0, qc = 0;
        for (int i = 0; i < 3; ++i) {
            double x = q[i] + mid * d[i];
            double bound = x > box.h[i] ? box.h[i] : (x < -box.h[i] ? -box.h[i] : x);
            if (bound == x) continue;
            double o = q[i] - bound;
            qa += d[i] * d[i];
            qb += 2 * d[i] * o;
            qc += o * o;
        }
        double t = qa > 0 ? std::clamp(-qb / (2 * qa), t0, t1) : t0;
        best = std::min(best, std::max(qa * t * t + qb * t + qc, 0.0));
    }
    return std::sqrt(best);
}

// Distance from a point to the core box.
double pointCoreDistance(const CoreBox& box, const double p[3]) {
    double q[3], s = 0;
    toBoxFrame(box, p, q);
    for (int i = 0; i < 3; ++i) {
        double o = std::fabs(q[i]) - box.h[i];
        if (o > 0) s += o * o;
    }
    return std::sqrt(s);
}

void corner(const CoreBox& box, int k, double p[3]) {
    p[0] = box.origin.x(), p[1] = box.origin.y(), p[2] = box.origin.z();
    for (int i = 0; i < 3; ++i) {
        btVector3 axis = box.basis.getColumn(i);
        double h = (k >> i) & 1 ? box.h[i] : -box.h[i];
        p[0] += axis.x() * h, p[1] += axis.y() * h, p[2] += axis.z() * h;
    }
}

// Bounds of the distance between two core boxes: below, the widest gap along the separating
// axes of two boxes (zero when none separates them); above, the nearest corner of either box to
// the other box.
void coreBoxBounds(const CoreBox& a, const CoreBox& b, double& lo, double& hi) {
    double t[3], ra[3][3];
    // b's axes and centre in a's frame.
    toBoxFrame(a, b.origin, t);  // b's centre in a's frame
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            btVector3 ai = a.basis.getColumn(i), bj = b.basis.getColumn(j);
            ra[i][j] = static_cast<double>(ai.x()) * bj.x() + static_cast<double>(ai.y()) * bj.y() +
                       static_cast<double>(ai.z()) * bj.z();
        }
    double gap = -std::numeric_limits<double>::max();
    auto consider = [&](const double axis[3]) {
        double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        if (len < 1e-9) return;
        double centre = 0, reachA = 0, reachB = 0;
        for (int i = 0; i < 3; ++i) {
            centre += axis[i] * t[i];
            reachA += a.h[i] * std::fabs(axis[i]);
        }
        for (int j = 0; j < 3; ++j) {
            double along = axis[0] * ra[0][j] + axis[1] * ra[1][j] + axis[2] * ra[2][j];
            reachB += b.h[j] * std::fabs(along);
        }
        gap = std::max(gap, (std::fabs(centre) - reachA - reachB) / len);
    };
    for (int i = 0; i < 3; ++i) {
        double axis[3] = {0, 0, 0};
        axis[i] = 1;
        consider(axis);
    }
    for (int j = 0; j < 3; ++j) {
        double axis[3] = {ra[0][j], ra[1][j], ra[2][j]};
        consider(axis);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // a's axis i crossed with b's axis j, in a's frame.
            double u[3] = {0, 0, 0};
            u[i] = 1;
            double v[3] = {ra[0][j], ra[1][j], ra[2][j]};
            double axis[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            consider(axis);
        }
    lo = std::max(gap, 0.0);
    hi = std::numeric_limits<double>::max();
    if (lo == 0) {
        hi = 0;
        return;
    }
    for (int k = 0; k < 8; ++k) {
        double p[3];
        corner(a, k, p);
        hi = std::min(hi, pointCoreDistance(b, p));
        corner(b, k, p);
        hi = std::min(hi, pointCoreDistance(a, p));
    }
}

}  // namespace

bool simpleDistance(const btCollisionObject& a, const btCollisionObject& b, float& out) {
    Rounded ra, rb;
    bool roundA = roundedOf(a, ra), roundB = roundedOf(b, rb);
    if (roundA && roundB) {
        out = static_cast<float>(btSqrt(segmentDistance2(ra.a, ra.b, rb.a, rb.b)) - ra.radius - rb.radius);
        return true;
    }
    // Spheres (not capsules) against boxes.
    const btCollisionObject* box = nullptr;
    const Rounded* sphere = nullptr;
    if (roundA && ra.a == ra.b && b.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) box = &b, sphere = &ra;
    if (roundB && rb.a == rb.b && a.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) box = &a, sphere = &rb;
    if (!box) return false;
    out = static_cast<float>(sphereBoxDistance(sphere->a, sphere->radius, *box));
    return true;
}

// Boxes against boxes and capsules: true with the distance when it is certain.
bool boundedDistance(const btCollisionObject& a, const btCollisionObject& b, float& out) {
    // Within this of a threshold the general test's own rounding could fall either way; it errs
    // more with big shapes (single precision over their whole extent).
    constexpr double kGuard = 4e-5, kGuardPerMetre = 1e-3;
    // Rounding of the work here (positions of a few hundred metres in single precision).
    constexpr double kSlack = 1e-5;
    int ta = a.getCollisionShape()->getShapeType(), tb = b.getCollisionShape()->getShapeType();
    double lo, hi, extent;
    if (ta == BOX_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) {
        CoreBox ba = coreBoxOf(a), bb = coreBoxOf(b);
        coreBoxBounds(ba, bb, lo, hi);
        lo -= ba.margin + bb.margin + kSlack;
        hi -= ba.margin + bb.margin - kSlack;
        extent = std::max({ba.h[0], ba.h[1], ba.h[2], bb.h[0], bb.h[1], bb.h[2]}) + std::max(ba.margin, bb.margin);
    } else if ((ta == BOX_SHAPE_PROXYTYPE && tb == CAPSULE_SHAPE_PROXYTYPE) ||
               (ta == CAPSULE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE)) {
        const btCollisionObject& boxObj = ta == BOX_SHAPE_PROXYTYPE ? a : b;
        const btCollisionObject& capObj = ta == BOX_SHAPE_PROXYTYPE ? b : a;
        Rounded cap;
        roundedOf(capObj, cap);
        CoreBox box = coreBoxOf(boxObj);
        double d = segmentCoreDistance(box, cap.a, cap.b) - box.margin - cap.radius;
        lo = d - kSlack;
        hi = d + kSlack;
        extent = std::max({box.h[0], box.h[1], box.h[2], 0.5 * static_cast<double>((cap.b - cap.a).length())}) +
                 std::max(box.margin, static_cast<double>(cap.radius));
    } else {
        return false;
    }
    double guard = kGuard + kGuardPerMetre * extent;
    for (double threshold : {static_cast<double>(kTriggerTouch), static_cast<double>(kSolidBegin), static_cast<double>(kSolidEnd)})
        if (lo < threshold + guard && hi > threshold - guard) return false;
    out = static_cast<float>(std::clamp(hi, -1e30, 1e30));
    return true;
}

}  // namespace fp::phys
