// The last few values a drawing made, for what each frame asks again (a line
// of text moving across a picture, and its width): a new value takes the place
// of the one made longest ago.
#pragma once

#include <cstddef>
#include <vector>

template <class T, std::size_t N>
class TRecent {
public:
    TRecent() { FItems.reserve(N); }

    // The first kept value that Match accepts, or null.
    template <class TMatch>
    T* Find(TMatch&& Match)
    {
        for (T& item : FItems)
            if (Match(item))
                return &item;
        return nullptr;
    }

    // The place of a new value: a default one until N are kept, then the
    // oldest, as it was.
    T& Next()
    {
        if (FItems.size() < N)
            FItems.emplace_back();
        T& item = FItems[FNext];
        FNext = (FNext + 1) % N;
        return item;
    }

    void Clear()
    {
        FItems.clear();
        FNext = 0;
    }

private:
    std::vector<T> FItems;
    std::size_t FNext = 0;
};
