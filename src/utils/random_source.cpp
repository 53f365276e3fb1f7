#include "utils/random_source.h"

namespace {
class SystemRandom final : public RandomSource
{
public:
    int bounded(int bound) override { return int(QRandomGenerator::global()->bounded(quint32(bound))); }
};
} // namespace

RandomSource &RandomSource::system()
{
    static SystemRandom random;
    return random;
}
