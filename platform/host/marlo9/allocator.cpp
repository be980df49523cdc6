// The host allocator, its failure switches for tests, and the reference pool.
#include "marlo9.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<unsigned long> allocations{0};
std::atomic<long> live{0};
std::atomic<unsigned long> fail_at{0};  // allocation number that fails; 0: none
std::atomic<bool> fail_all{false};
std::atomic<long> references{0};
}  // namespace

void* MX_Object::operator new(std::size_t size) noexcept {
    unsigned long number = ++allocations;
    if (fail_all.load()) return nullptr;
    unsigned long target = fail_at.load();
    if (target != 0 && number == target) {
        fail_at = 0;
        return nullptr;
    }
    void* p = std::malloc(size ? size : 1);
    if (p) ++live;
    return p;
}

void MX_Object::operator delete(void* p) noexcept {
    if (!p) return;
    --live;
    std::free(p);
}

MX_Object::~MX_Object() = default;

namespace mx_test {
void fail_allocation(unsigned nth) { fail_at = nth == 0 ? 0 : allocations.load() + nth; }
void fail_all_allocations(bool on) { fail_all = on; }
unsigned long allocation_count() { return allocations.load(); }
long live_allocations() { return live.load(); }
}  // namespace mx_test

void SPMP::add_reference(MX_Counted* object) noexcept {
    object->add_ref();
    ++references;
}

long SPMP::release(MX_Counted* object) noexcept {
    --references;
    return object->release_ref();
}

long SPMP::outstanding() noexcept { return references.load(); }
