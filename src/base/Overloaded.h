#pragma once

namespace fw {

// One visitor made of several lambdas, for std::visit over a tagged union.
template <class... Fs> struct Overloaded : Fs... { using Fs::operator()...; };
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace fw
