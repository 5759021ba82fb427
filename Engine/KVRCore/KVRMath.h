#pragma once
// Vectors and matrices in the engine's convention: row vectors (p * M), matrices stored row by row,
// translation in elements 12, 13, 14.
#include <cmath>
#include <cstring>

namespace kvrmath {

template <class T> struct Vec3 {
    T x{}, y{}, z{};

    constexpr Vec3() = default;
    constexpr Vec3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(T s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(T s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(T s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }

    T LengthSq() const { return x * x + y * y + z * z; }
    // A vector whose squared length is exactly 1 answers 1 without a square root.
    T Length() const {
        T sq = LengthSq();
        if (sq == T(1)) return T(1);
        return std::sqrt(sq);
    }
    // A zero vector stays unchanged; a unit vector is not rescaled.
    Vec3& Normalize() {
        T sq = LengthSq();
        if (sq == T(0) || sq == T(1)) return *this;
        T inv = T(1) / std::sqrt(sq);
        x *= inv;
        y *= inv;
        z *= inv;
        return *this;
    }
    // Turns about the vertical (y) axis, +x towards +z (atan2(z, x) grows by a); an angle of 0 leaves the
    // vector untouched. Mat4::RotationY and the objects' SetAngleAxisY turn the same way.
    Vec3& RotateY(T a) {
        if (a == T(0)) return *this;
        T c = std::cos(a), s = std::sin(a);
        T nx = c * x - s * z;
        T nz = c * z + s * x;
        x = nx;
        z = nz;
        return *this;
    }
};

template <class T> constexpr T Dot(const Vec3<T>& a, const Vec3<T>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <class T> constexpr Vec3<T> Cross(const Vec3<T>& a, const Vec3<T>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
template <class T> Vec3<T> Difference(const Vec3<T>& a, const Vec3<T>& b) {
    return a - b;
}
template <class T> T Length(const Vec3<T>& v) {
    return v.Length();
}

template <class T> struct Mat4 {
    T m[16]{};

    static Mat4 Identity() {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = T(1);
        return r;
    }
    static Mat4 Zero() { return Mat4{}; }
    static Mat4 Translation(T x, T y, T z) {
        Mat4 r = Identity();
        r.m[12] = x;
        r.m[13] = y;
        r.m[14] = z;
        return r;
    }
    static Mat4 Scaling(T x, T y, T z) {
        Mat4 r;
        r.m[0] = x;
        r.m[5] = y;
        r.m[10] = z;
        r.m[15] = T(1);
        return r;
    }
    // Rotation about y for row vectors, the same turn as Vec3::RotateY.
    static Mat4 RotationY(T a) {
        Mat4 r = Identity();
        T c = std::cos(a), s = std::sin(a);
        r.m[0] = c;
        r.m[2] = s;
        r.m[8] = -s;
        r.m[10] = c;
        return r;
    }

    T& operator()(int row, int col) { return m[row * 4 + col]; }
    T operator()(int row, int col) const { return m[row * 4 + col]; }
    T& operator[](int i) { return m[i]; }
    T operator[](int i) const { return m[i]; }
    bool operator==(const Mat4& o) const { return std::memcmp(m, o.m, sizeof(m)) == 0; }

    Mat4 operator*(const Mat4& b) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                T s = T(0);
                for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * b.m[k * 4 + j];
                r.m[i * 4 + j] = s;
            }
        return r;
    }
    Mat4& operator*=(const Mat4& b) { return *this = *this * b; }

    // p * M with w = 1, divided by the resulting w when it is not 1.
    Vec3<T> TransformCoord(const Vec3<T>& p) const {
        T x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
        T y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
        T z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
        T w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
        if (w != T(1) && w != T(0)) {
            x /= w;
            y /= w;
            z /= w;
        }
        return {x, y, z};
    }
    // p * M with w = 0 (directions).
    Vec3<T> TransformNormal(const Vec3<T>& p) const {
        return {p.x * m[0] + p.y * m[4] + p.z * m[8], p.x * m[1] + p.y * m[5] + p.z * m[9],
                p.x * m[2] + p.y * m[6] + p.z * m[10]};
    }
    Mat4 Transposed() const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) r.m[j * 4 + i] = m[i * 4 + j];
        return r;
    }
    // General inverse; false (and the identity) for a singular matrix.
    bool Inverse(Mat4& out) const;
};

template <class T> void CopyMatrix(Mat4<T>& dst, const Mat4<T>& src) {
    dst = src;
}

extern template struct Vec3<float>;
extern template struct Mat4<float>;

} // namespace kvrmath
