-- Sets XalEdit up with its defaults unless the user calls require('xaledit').setup{} itself
-- (then set vim.g.xaledit_manual_setup = true before this runs).
if vim.g.xaledit_manual_setup then return end
require('xaledit').setup()
