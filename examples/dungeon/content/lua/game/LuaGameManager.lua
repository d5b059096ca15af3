-- The game manager's script: the host calls it when the application pauses,
-- resumes and quits; the dungeon has nothing to keep.
return {}
