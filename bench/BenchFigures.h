#pragma once

#include <QElapsedTimer>
#include <QList>
#include <algorithm>

namespace nimbrel::bench {

// Median, fastest and slowest of a series of runs, in microseconds.
struct Figures
{
    double median = 0;
    double min = 0;
    double max = 0;
};

inline Figures figuresOf(QList<double> micros)
{
    std::sort(micros.begin(), micros.end());
    const qsizetype n = micros.size();
    const double median = n % 2 ? micros.at(n / 2) : (micros.at(n / 2 - 1) + micros.at(n / 2)) / 2;
    return {median, micros.first(), micros.last()};
}

// Runs the work a few times to warm up, then `runs` times measured.
template <typename Work> Figures measure(int runs, Work work)
{
    for (int i = 0; i < 3; ++i)
        work();
    QList<double> micros;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        micros.append(double(timer.nsecsElapsed()) / 1000.0);
    }
    return figuresOf(micros);
}

} // namespace nimbrel::bench
