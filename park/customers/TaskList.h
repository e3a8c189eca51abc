#pragma once
// A demand list shared by reference. A group's demand and the slide holding that group are one
// and the same list: the slide shows what the group still wants, row by row, as members claim
// rings. Copying a TaskList shares the list; `vector()` gives access to the rows themselves
// (copy that when a private snapshot is wanted).
#include <memory>
#include <vector>

#include "core/BotTask.h"

namespace fp {

class TaskList {
public:
    TaskList() : rows_(std::make_shared<std::vector<BotTask>>()) {}
    TaskList(std::initializer_list<BotTask> rows) : rows_(std::make_shared<std::vector<BotTask>>(rows)) {}

    std::vector<BotTask>& vector() const { return *rows_; }
    size_t size() const { return rows_->size(); }
    bool empty() const { return rows_->empty(); }
    BotTask& operator[](size_t i) const { return (*rows_)[i]; }
    auto begin() const { return rows_->begin(); }
    auto end() const { return rows_->end(); }
    void push_back(const BotTask& row) const { rows_->push_back(row); }
    void clear() const { rows_->clear(); }
    // The same list (not merely equal rows).
    bool sharesWith(const TaskList& other) const { return rows_ == other.rows_; }
    // Sum of the remaining amounts.
    int remaining() const {
        int sum = 0;
        for (const BotTask& t : *rows_) sum += t.total;
        return sum;
    }

private:
    std::shared_ptr<std::vector<BotTask>> rows_;
};

}  // namespace fp
