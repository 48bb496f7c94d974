#pragma once

#include <string>
#include <vector>

#include "driving/abilities/ACarVisual.h"

namespace torvane::testing {

// A car visual that notes every effect switch, as "AffectedByEMP on" and the like.
class FakeCarVisual : public ACarVisual {
public:
    std::vector<std::string> switches;

    void AffectedByEMP(bool on) override { Note("AffectedByEMP", on); }
    void AffectedBySpikes(bool on) override { Note("AffectedBySpikes", on); }
    void AffectedByNitro(bool on) override { Note("AffectedByNitro", on); }
    void PrepareEmp(bool on) override { Note("PrepareEmp", on); }
    void PrepareSpikes(bool on) override { Note("PrepareSpikes", on); }
    void PrepareNitro(bool on) override { Note("PrepareNitro", on); }

private:
    void Note(const char* what, bool on) { switches.push_back(std::string(what) + (on ? " on" : " off")); }
};

}  // namespace torvane::testing
