#pragma once

// Another program on the test's X display that holds a key for itself in every modifier
// state, as a desktop's media-key daemon holds the mic-mute key (X keycode 198, the AI key's
// F20). It lives until the object goes.
class KeyHolder
{
public:
    explicit KeyHolder(int keyCode);
    ~KeyHolder();
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;

    bool holds() const { return grabbed; }
    // The presses of the key it received so far: the desktop keeps getting its key.
    int presses();

private:
    void* connection = nullptr;
    bool grabbed = false;
    int received = 0;
};
