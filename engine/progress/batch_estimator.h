#pragma once
// BatchEstimator: how far a batch is and how long it still takes. Rows weigh by their source's
// length in seconds (by their size where the length is not known yet, at the seconds per byte the
// rows measured so far show); each stage (decode to WAV, encode) costs a time per file plus a time
// per second of audio, both measured as the batch goes (a least-squares line through the stages
// complete), so a row's work is what its two stages cost at its weight.
//
// Call sequence: begin, then per row startRow, stageProgress (any number), setLength (when the
// decode has told it), startStage(Encode) when there is one, stageProgress, endRow (also for a
// row the batch never started); estimate at any time. Several rows may be in progress at once
// (lanes engines side by side). Everything is pure arithmetic on the values given and the clock:
// no widgets, no files, no threads.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class BatchEstimator {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    enum class Stage { Decode = 0, Encode = 1 };

    struct Row {
        // The source's length; 0 or less: not known.
        double seconds = 0;
        // The source's size in bytes; 0 or less: not known either (the row then weighs as the
        // average row).
        std::int64_t bytes = 0;
    };

    struct Estimate {
        // The file in progress (1-based; the last one once all have ended) and how many there are.
        int file = 0;
        int files = 0;
        // The batch's work done, 0 to 1.
        double fraction = 0;
        // What is left, once the stages' costs have been measured; nothing before.
        std::optional<std::chrono::seconds> left;
    };

    // clock: gives the time now; called on the caller's thread only. Tests pass a fake one.
    explicit BatchEstimator(Clock clock);

    // [one thread] A new batch of rows, in the order they are converted; encodes: whether the rows
    // go through an encoder after their decode; lanes: how many rows are converted at once (1 or
    // more). Forgets the previous batch's rows, keeps nothing else either.
    void begin(std::vector<Row> rows, bool encodes, int lanes = 1);
    // [one thread] Row index (into begin's rows) starts with its decode.
    void startRow(int index);
    // [one thread] The stage of row index, in progress: its previous stage counts as complete.
    void startStage(int index, Stage stage);
    // [one thread] How far the stage of row index is, 0 to 1. A stage never told one is estimated
    // from its time and the cost measured so far.
    void stageProgress(int index, double fraction);
    // [one thread] A row's length became known (its decode has ended).
    void setLength(int index, double seconds);
    // [one thread] Row index ended; completed: as it should (its stages' times measure their
    // costs), not when it failed or stopped part way. A row never started (a stopped batch cancels
    // the rows after) just ends.
    void endRow(int index, bool completed);
    // [one thread] Row index, never started, leaves the batch (a stopped batch cancels it, or the
    // user removed it): the estimate no longer counts it among the files nor in the work.
    void dropRow(int index);

    // [one thread] The estimate now.
    Estimate estimate() const;

private:
    // A stage's cost in wall seconds: perFile + perSecond * a row's weight.
    struct CostLine {
        double perFile = 0;
        double perSecond = 0;
        double at(double weight) const { return perFile + perSecond * weight; }
    };
    // The stages of one kind that have completed: their count, and sums for the least-squares fit.
    struct StageRecord {
        int count = 0;
        double time = 0;
        double weight = 0;
        double weightSquares = 0;
        double weightTimes = 0;
    };

    // The weights of a set of rows, by what is known of each, so that the set's weight costs the
    // same for 10 rows as for 100 000: the lengths known, the sizes of rows known only by size, and
    // the rows known by neither (each weighs as the average row).
    struct WeightSums {
        double seconds = 0;
        double sizeOnlyBytes = 0;
        int unknown = 0;
        int count = 0;
        // sign: +1 adds row to the set, -1 takes it out again.
        void add(const Row& row, int sign);
    };

    // A row in progress: its stage, since when, and the fraction told (below 0: none).
    struct Active {
        int index = -1;
        Stage stage = Stage::Decode;
        std::chrono::steady_clock::time_point stageStart{};
        double fraction = -1;
    };

    double weight(int index) const;
    double weightOf(const WeightSums& sums) const;
    double secondsPerByte() const;
    double averageWeight() const;
    // Row index moves in or out (sign) of every set it belongs to.
    void count(int index, int sign);
    // Nothing while the stage has not been measured.
    std::optional<CostLine> measuredCost(Stage stage) const;
    // The part of cost the row's stage has done (all of it for a decode behind it).
    double stageDone(const Active& row, Stage stage, double cost) const;
    double elapsedInStage(const Active& row) const;
    void completeStage(const Active& row);
    void markEnded(int index);
    Active* active(int index);
    const Active* active(int index) const;

    Clock m_clock;
    std::vector<Row> m_rows;
    std::vector<bool> m_ended;
    int m_endedCount = 0;
    std::vector<bool> m_dropped;
    int m_droppedCount = 0;
    bool m_encodes = false;
    int m_lanes = 1;
    std::vector<Active> m_active;
    // Every row; the rows not dropped; the rows ended and not dropped.
    WeightSums m_allSums;
    WeightSums m_liveSums;
    WeightSums m_endedSums;
    // The rows whose length and size are both known: their sums give the seconds per byte.
    double m_pairedSeconds = 0;
    double m_pairedBytes = 0;

    StageRecord m_record[2];
};
