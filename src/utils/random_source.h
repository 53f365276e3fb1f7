#pragma once

#include <QRandomGenerator>

#include <utility>

// Chance comes through a random source so that tests can fix it.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // A value from 0 up to, but not including, bound (bound > 0).
    virtual int bounded(int bound) = 0;

    // The real source, shared by the whole program.
    static RandomSource &system();
};

// The same sequence for the same seed, on every run.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(quint32 seed) : generator_(seed) {}
    int bounded(int bound) override { return int(generator_.bounded(quint32(bound))); }

private:
    QRandomGenerator generator_;
};

// A sequence fixed by this program (SplitMix64), not by a library's version: a print code must
// give the same sets on every later version of the program.
class StableRandom final : public RandomSource
{
public:
    explicit StableRandom(quint64 seed) : state_(seed) {}
    int bounded(int bound) override
    {
        // Values below 2^64 mod bound are drawn again, so every result is equally likely.
        const quint64 range = quint64(bound);
        const quint64 threshold = (0 - range) % range;
        quint64 value = next();
        while (value < threshold) {
            value = next();
        }
        return int(value % range);
    }

private:
    quint64 next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    quint64 state_;
};

// Fisher–Yates: every order equally likely for a fair source.
template <typename List> void shuffle(List &list, RandomSource &random)
{
    for (qsizetype i = qsizetype(list.size()) - 1; i > 0; --i) {
        const qsizetype j = random.bounded(int(i + 1));
        std::swap(list[i], list[j]);
    }
}
